// Crack closing: a face whose side has a vertex at its midpoint is split there in two.
//
// The searches of every edge are answered without scanning all vertices and faces:
// - the lowest-numbered vertex in the box around a midpoint comes from a hash grid of all
//   vertices, each cell's list in increasing order; the pass never moves a vertex, so
//   these are found for all edges up front, on four workers;
// - the lowest-numbered face with exactly two corners among (lo, hi) names lo or hi, so
//   it is found among the faces around those two vertices (see FaceIndex); the lowest
//   face that passes is the one of the scan of all faces.
#include <algorithm>
#include <vector>

#include "geometry/vector_math.h"
#include "mesh/normals.h"
#include "mesh/point_grid.h"
#include "mesh/repair.h"
#include "mesh/work_block.h"
#include "services/reporting_fan_out.h"
#include "services/worker_group.h"

namespace {

// Cells much larger than the box around a midpoint, so a box mostly meets one cell.
constexpr double CRACK_CELL = 32.0 * double(CRACK_EPSILON);

int corners_on_side(const Face& f, uint32_t lo, uint32_t hi) {
    return (f.a == lo || f.a == hi) + (f.b == lo || f.b == hi) + (f.c == lo || f.c == hi);
}

// The faces around the ends of the edges that have a midpoint vertex: a face with two
// corners among (lo, hi) names lo or hi, so it is in the list of one of them. The lists
// hold the faces as they were at the start, in increasing order, and every face the pass
// rewrites joins the lists of the listed vertices it now names. Candidates are checked
// against the face as it is now, so a stale entry is harmless.
struct FaceIndex {
    const Face* faces;
    const uint32_t* slot_of;     // per vertex: its list, or GRID_NONE for an unlisted vertex
    const uint32_t* list_start;  // list s: faces list_start[s] .. list_start[s + 1]
    const uint32_t* list_faces;
    std::vector<std::vector<uint32_t>> rewritten;  // per list: faces that joined it later

    void add_rewritten(uint32_t f) {
        const Face& face = faces[f];
        for (uint32_t corner : {face.a, face.b, face.c}) {
            const uint32_t s = slot_of[corner];
            if (s == GRID_NONE) continue;
            if (rewritten[s].empty() || rewritten[s].back() != f) rewritten[s].push_back(f);
        }
    }

    uint32_t lowest_face(uint32_t lo, uint32_t hi) const {
        uint32_t best = GRID_NONE;
        for (uint32_t end : {lo, hi}) {
            const uint32_t s = slot_of[end];
            for (uint32_t i = list_start[s]; i < list_start[s + 1] && list_faces[i] < best; ++i)
                if (corners_on_side(faces[list_faces[i]], lo, hi) == 2) {
                    best = list_faces[i];
                    break;
                }
            for (uint32_t f : rewritten[s])
                if (f < best && corners_on_side(faces[f], lo, hi) == 2) best = f;
        }
        return best;
    }
};

// The lowest vertex w with lower <= w < upper on every axis, or GRID_NONE.
uint32_t lowest_vertex_in_box(const PointGrid& grid, const Float3* v, const Float3& lower,
                              const Float3& upper) {
    uint32_t best = GRID_NONE;
    const uint32_t* next = grid.next();
    const int32_t x0 = grid.cell_of(lower.x), x1 = grid.cell_of(upper.x);
    const int32_t y0 = grid.cell_of(lower.y), y1 = grid.cell_of(upper.y);
    const int32_t z0 = grid.cell_of(lower.z), z1 = grid.cell_of(upper.z);
    for (int64_t cx = x0; cx <= x1; ++cx)
        for (int64_t cy = y0; cy <= y1; ++cy)
            for (int64_t cz = z0; cz <= z1; ++cz) {
                const uint32_t* link = grid.find(int32_t(cx), int32_t(cy), int32_t(cz));
                if (!link) continue;
                // Lists run in increasing index order: the first hit is the cell's lowest.
                for (uint32_t w = *link; w != GRID_NONE && w < best; w = next[w]) {
                    const Float3& p = v[w];
                    if (lower.x <= p.x && p.x < upper.x && lower.y <= p.y && p.y < upper.y &&
                        lower.z <= p.z && p.z < upper.z) {
                        best = w;
                        break;
                    }
                }
            }
    return best;
}

Float3 face_normal(const Float3* v, const Face& f) {
    Float3 n = cross(vec_sub(v[f.a], v[f.b]), vec_sub(v[f.b], v[f.c]));
    normalize(n);
    return n;
}

// Swaps the first two corners when the face does not turn the way of `reference`.
void orient(const Float3* v, Face& f, const Float3& reference) {
    if (!(dot(face_normal(v, f), reference) > 0.0)) std::swap(f.a, f.b);
}

}  // namespace

uint32_t remove_cracks(MeshObject& object, const Feedback& feedback) {
    feedback.status("Remove cracks ..");
    const uint32_t vertex_count = object.vertex_count;
    const uint32_t face_count = object.face_count;
    const uint32_t edge_count = object.edge_count;
    if (!object.vertices || !object.faces || !object.edges || !object.face_normals || face_count == 0 ||
        edge_count == 0) {
        feedback.clear();
        return 0;
    }
    const Float3* v = object.vertices;
    const Edge* edges = object.edges;

    // The vertex at each edge's midpoint depends only on the vertices, which the pass
    // never moves: the four workers find them all first, each for its own edges.
    PointGrid grid(vertex_count, CRACK_CELL, feedback);
    WorkBlock<uint32_t> midpoint_vertex(edge_count, feedback);
    if (!grid || !midpoint_vertex) {
        feedback.clear();
        return 0;
    }
    for (uint32_t w = vertex_count; w-- > 0;) {
        if (is_finite_point(v[w]) && !grid.insert(w, v[w])) {
            feedback.clear();
            return 0;
        }
    }
    feedback.progress_begin(edge_count);
    run_worker_group_reporting(
        4,
        [&](int part) {
            const PartRange range = part_range(edge_count, part);
            for (uint32_t k = range.begin; k < range.end; ++k) {
                if ((k - range.begin) % PROGRESS_STRIDE == PROGRESS_STRIDE - 1 &&
                    !feedback.progress_step(PROGRESS_STRIDE))
                    return;
                midpoint_vertex[k] = GRID_NONE;
                const uint32_t lo = edges[k].lo, hi = edges[k].hi;
                if (lo >= vertex_count || hi >= vertex_count) continue;
                const Float3 m{(v[lo].x + v[hi].x) * 0.5f, (v[lo].y + v[hi].y) * 0.5f,
                               (v[lo].z + v[hi].z) * 0.5f};
                if (!is_finite_point(m)) continue;
                const Float3 lower{m.x - CRACK_EPSILON, m.y - CRACK_EPSILON, m.z - CRACK_EPSILON};
                const Float3 upper{m.x + CRACK_EPSILON, m.y + CRACK_EPSILON, m.z + CRACK_EPSILON};
                midpoint_vertex[k] = lowest_vertex_in_box(grid, v, lower, upper);
            }
        },
        feedback);
    // Stopped by the user: nothing is changed yet.
    if (feedback.cancelled()) {
        feedback.clear();
        return 0;
    }
    uint32_t candidates = 0;
    for (uint32_t k = 0; k < edge_count; ++k) candidates += midpoint_vertex[k] != GRID_NONE;
    if (candidates == 0) {
        feedback.clear();
        return 0;
    }

    // The lists of the faces around the ends of those edges, from one pass over the faces.
    WorkBlock<uint32_t> slot_of(vertex_count, feedback);
    if (!slot_of) {
        feedback.clear();
        return 0;
    }
    for (uint32_t i = 0; i < vertex_count; ++i) slot_of[i] = GRID_NONE;
    uint32_t lists = 0;
    for (uint32_t k = 0; k < edge_count; ++k) {
        if (midpoint_vertex[k] == GRID_NONE) continue;
        for (uint32_t end : {edges[k].lo, edges[k].hi})
            if (slot_of[end] == GRID_NONE) slot_of[end] = lists++;
    }
    WorkBlock<uint32_t> list_start(uint64_t(lists) + 1, feedback);
    if (!list_start) {
        feedback.clear();
        return 0;
    }
    const Face* faces = object.faces;
    auto for_each_listed_corner = [&](auto&& visit) {
        for (uint32_t f = 0; f < face_count; ++f) {
            const Face& face = faces[f];
            // A face naming a vertex beyond the array is never split.
            if (face.a >= vertex_count || face.b >= vertex_count || face.c >= vertex_count) continue;
            const uint32_t c[3] = {face.a, face.b, face.c};
            for (int i = 0; i < 3; ++i) {
                // A face is listed once per listed vertex, however often it names it.
                if (slot_of[c[i]] == GRID_NONE) continue;
                if ((i > 0 && c[i] == c[0]) || (i > 1 && c[i] == c[1])) continue;
                visit(slot_of[c[i]], f);
            }
        }
    };
    uint64_t listed = 0;
    for_each_listed_corner([&](uint32_t s, uint32_t) {
        ++list_start[s + 1];
        ++listed;
    });
    for (uint32_t s = 0; s < lists; ++s) list_start[s + 1] += list_start[s];
    WorkBlock<uint32_t> list_faces(listed, feedback);
    WorkBlock<uint32_t> fill(lists, feedback);
    // The new face block is obtained before the first split, with room for one appended
    // face per candidate edge, so that a split never has to be undone for want of memory.
    // The pass works in it: the faces first, then the appended ones, numbered on from
    // face_count, so that an appended face is found (and split again) like any other.
    Face* result =
        static_cast<Face*>(obtain_object_block(12 * (uint64_t(face_count) + candidates + 100), feedback));
    WorkBlock<Float3> appended_reference(candidates, feedback);
    if (!list_faces || !fill || !result || !appended_reference) {
        release_object_block(result);
        feedback.clear();
        return 0;
    }
    for (uint32_t s = 0; s < lists; ++s) fill[s] = list_start[s];
    for_each_listed_corner([&](uint32_t s, uint32_t f) { list_faces[fill[s]++] = f; });
    std::copy(object.faces, object.faces + face_count, result);
    FaceIndex index{result, slot_of.data(), list_start.data(), list_faces.data(),
                    std::vector<std::vector<uint32_t>>(lists)};

    uint32_t appended_count = 0;
    for (uint32_t k = 0; k < edge_count; ++k) {
        const uint32_t w = midpoint_vertex[k];
        if (w == GRID_NONE) continue;
        const uint32_t lo = edges[k].lo, hi = edges[k].hi;
        const uint32_t f = index.lowest_face(lo, hi);
        if (f == GRID_NONE) continue;

        Face& face = result[f];
        const uint32_t o = (face.a != lo && face.a != hi)   ? face.a
                           : (face.b != lo && face.b != hi) ? face.b
                                                            : face.c;
        // Both halves turn the way the face they came from turned at the start.
        const Float3 reference = f < face_count ? object.face_normals[f] : appended_reference[f - face_count];
        face = Face{w, o, lo};
        Face added{w, o, hi};
        orient(v, face, reference);
        orient(v, added, reference);
        const uint32_t added_at = face_count + appended_count;
        result[added_at] = added;
        appended_reference[appended_count++] = reference;
        index.add_rewritten(f);
        index.add_rewritten(added_at);
    }

    if (appended_count > 0) {
        release_object_block(object.faces);
        object.faces = result;
        object.face_count = face_count + appended_count;
    } else {
        release_object_block(result);
    }
    feedback.clear();
    return appended_count;
}
