// Crack closing: a face whose side has a vertex at its midpoint is split there in two.
//
// The searches of every edge are answered without scanning all vertices and faces:
// - the lowest-numbered vertex in the box around a midpoint comes from a hash grid of all
//   vertices (which the pass never moves), each cell's list in increasing order;
// - the lowest-numbered face with exactly two corners among (lo, hi) is one of: a face
//   with three different corners that has the side (lo, hi), or a face that names lo or
//   hi twice. The sides of the faces as they were at the start are sorted by (lo, hi,
//   face); every face the pass rewrites registers its new sides (or its doubled vertex)
//   in small side tables. Every candidate is checked against the face as it is now, so
//   a stale entry is harmless, and the lowest face that passes is the one of the scan.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "mesh/point_grid.h"
#include "mesh/repair.h"
#include "mesh/vector_math.h"

namespace {

constexpr double CRACK_CELL = 8.0 * double(CRACK_EPSILON);

struct SideEntry {
    uint32_t lo, hi, face;
};

uint64_t pair_key(uint32_t x, uint32_t y) {
    return x < y ? (uint64_t(x) << 32 | y) : (uint64_t(y) << 32 | x);
}

bool is_degenerate(const Face& f) { return f.a == f.b || f.b == f.c || f.a == f.c; }

int corners_on_side(const Face& f, uint32_t lo, uint32_t hi) {
    return (f.a == lo || f.a == hi) + (f.b == lo || f.b == hi) + (f.c == lo || f.c == hi);
}

// Where the faces with a given side, or a given doubled vertex, may be found.
struct FaceIndex {
    const Face* faces;
    const SideEntry* sides = nullptr;      // the starting sides, sorted by (lo, hi, face)
    const uint32_t* side_start = nullptr;  // sides with lo = v: side_start[v] .. [v + 1]
    std::unordered_map<uint64_t, std::vector<uint32_t>> new_sides;
    std::unordered_map<uint32_t, std::vector<uint32_t>> doubled;

    void add_doubled(uint32_t f) {
        const Face& face = faces[f];
        if (face.a == face.b || face.a == face.c) doubled[face.a].push_back(f);
        if (face.b == face.c && face.b != face.a) doubled[face.b].push_back(f);
    }
    void add_rewritten(uint32_t f) {
        const Face& face = faces[f];
        if (is_degenerate(face)) {
            add_doubled(f);
            return;
        }
        new_sides[pair_key(face.a, face.b)].push_back(f);
        new_sides[pair_key(face.b, face.c)].push_back(f);
        new_sides[pair_key(face.a, face.c)].push_back(f);
    }

    uint32_t lowest_face(uint32_t lo, uint32_t hi) const {
        uint32_t best = GRID_NONE;
        auto consider = [&](uint32_t f) {
            if (f < best && corners_on_side(faces[f], lo, hi) == 2) best = f;
        };
        if (lo != hi) {
            const uint32_t x = std::min(lo, hi), y = std::max(lo, hi);
            const SideEntry* begin = sides + side_start[x];
            const SideEntry* end = sides + side_start[x + 1];
            const SideEntry* it = std::lower_bound(
                begin, end, y, [](const SideEntry& s, uint32_t key) { return s.hi < key; });
            for (; it != end && it->hi == y && it->face < best; ++it) consider(it->face);
            if (!new_sides.empty()) {
                auto found = new_sides.find(pair_key(x, y));
                if (found != new_sides.end())
                    for (uint32_t f : found->second) consider(f);
            }
        }
        if (!doubled.empty()) {
            for (uint32_t v : {lo, hi}) {
                auto found = doubled.find(v);
                if (found != doubled.end())
                    for (uint32_t f : found->second) consider(f);
                if (lo == hi) break;
            }
        }
        return best;
    }
};

// Sorts the sides of the faces with three different corners by (lo, hi, face): a stable
// counting sort by hi, then one by lo.
bool sort_sides(const Face* faces, uint32_t face_count, uint32_t vertex_count,
                WorkBlock<SideEntry>& sorted, WorkBlock<uint32_t>& start, uint64_t& side_count,
                const Feedback& feedback) {
    WorkBlock<SideEntry> by_hi(3ull * face_count, feedback);
    WorkBlock<uint32_t> counts(uint64_t(vertex_count) + 1, feedback);
    if (!by_hi || !counts || !sorted || !start) return false;
    auto for_each_side = [&](auto&& visit) {
        for (uint32_t f = 0; f < face_count; ++f) {
            const Face& face = faces[f];
            if (is_degenerate(face) || face.a >= vertex_count || face.b >= vertex_count ||
                face.c >= vertex_count)
                continue;
            visit(SideEntry{std::min(face.a, face.b), std::max(face.a, face.b), f});
            visit(SideEntry{std::min(face.b, face.c), std::max(face.b, face.c), f});
            visit(SideEntry{std::min(face.a, face.c), std::max(face.a, face.c), f});
        }
    };
    side_count = 0;
    for_each_side([&](const SideEntry& s) {
        ++counts[s.hi];
        ++side_count;
    });
    uint32_t sum = 0;
    for (uint32_t v = 0; v <= vertex_count; ++v) {
        const uint32_t n = counts[v];
        counts[v] = sum;
        sum += n;
    }
    for_each_side([&](const SideEntry& s) { by_hi[counts[s.hi]++] = s; });

    for (uint32_t v = 0; v <= vertex_count; ++v) start[v] = 0;
    for (uint64_t i = 0; i < side_count; ++i) ++start[by_hi[i].lo];
    sum = 0;
    for (uint32_t v = 0; v <= vertex_count; ++v) {
        const uint32_t n = start[v];
        start[v] = sum;
        sum += n;
    }
    // start[v] moves to the end of v's run while filling; shift back afterwards.
    for (uint64_t i = 0; i < side_count; ++i) sorted[start[by_hi[i].lo]++] = by_hi[i];
    for (uint32_t v = vertex_count; v > 0; --v) start[v] = start[v - 1];
    start[0] = 0;
    return true;
}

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

void remove_cracks(MeshObject& object, const Feedback& feedback) {
    feedback.status("Remove cracks ..");
    const uint32_t vertex_count = object.vertex_count;
    const uint32_t face_count = object.face_count;
    if (!object.vertices || !object.faces || !object.edges || !object.face_normals ||
        face_count == 0 || object.edge_count == 0) {
        feedback.clear();
        return;
    }
    const Float3* v = object.vertices;
    PointGrid grid(vertex_count, CRACK_CELL, feedback);
    WorkBlock<SideEntry> sides(3ull * face_count, feedback);
    WorkBlock<uint32_t> side_start(uint64_t(vertex_count) + 1, feedback);
    // The new face block is obtained first, with room for one appended face per edge, so
    // that a split never has to be undone for want of memory; the appended faces are
    // collected in its tail.
    Face* result = static_cast<Face*>(
        obtain_object_block(12 * (uint64_t(face_count) + object.edge_count + 100), feedback));
    uint64_t side_count = 0;
    if (!grid || !result ||
        !sort_sides(object.faces, face_count, vertex_count, sides, side_start, side_count,
                    feedback)) {
        release_object_block(result);
        feedback.clear();
        return;
    }
    Face* appended = result + face_count;
    for (uint32_t w = vertex_count; w-- > 0;)
        if (is_finite_point(v[w])) grid.insert(w, v[w]);

    FaceIndex index{object.faces, sides.data(), side_start.data(), {}, {}};
    for (uint32_t f = 0; f < face_count; ++f)
        if (is_degenerate(object.faces[f])) index.add_doubled(f);

    uint32_t appended_count = 0;
    for (uint32_t k = 0; k < object.edge_count; ++k) {
        const uint32_t lo = object.edges[k].lo, hi = object.edges[k].hi;
        if (lo >= vertex_count || hi >= vertex_count) continue;
        const Float3 m{(v[lo].x + v[hi].x) * 0.5f, (v[lo].y + v[hi].y) * 0.5f,
                       (v[lo].z + v[hi].z) * 0.5f};
        if (!is_finite_point(m)) continue;
        const Float3 lower{m.x - CRACK_EPSILON, m.y - CRACK_EPSILON, m.z - CRACK_EPSILON};
        const Float3 upper{m.x + CRACK_EPSILON, m.y + CRACK_EPSILON, m.z + CRACK_EPSILON};
        const uint32_t w = lowest_vertex_in_box(grid, v, lower, upper);
        if (w == GRID_NONE) continue;
        const uint32_t f = index.lowest_face(lo, hi);
        if (f == GRID_NONE) continue;

        Face& face = object.faces[f];
        const uint32_t o = (face.a != lo && face.a != hi)   ? face.a
                           : (face.b != lo && face.b != hi) ? face.b
                                                            : face.c;
        const Float3 reference = object.face_normals[f];
        face = Face{w, o, lo};
        Face added{w, o, hi};
        orient(v, face, reference);
        orient(v, added, reference);
        appended[appended_count++] = added;
        index.add_rewritten(f);
    }

    if (appended_count > 0) {
        std::copy(object.faces, object.faces + face_count, result);
        release_object_block(object.faces);
        object.faces = result;
        object.face_count = face_count + appended_count;
    } else {
        release_object_block(result);
    }
    feedback.clear();
}
