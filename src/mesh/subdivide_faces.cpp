// Triangulation: one midpoint vertex per edge, and every face inside the triangulation
// area split into four by its side midpoints, on four workers.
//
// A side's midpoint is the one of the first edge-table entry equal to the side. The table
// is sorted as build_edges leaves it, so a binary search finds that first entry; a table
// out of order is searched through a sorted list of (entry, position) instead, which
// finds the same first entry.
#include <algorithm>

#include "geometry/vector_math.h"
#include "mesh/normals.h"
#include "mesh/repair.h"
#include "mesh/work_block.h"
#include "services/reporting_fan_out.h"
#include "services/worker_group.h"

namespace {

// No table position can equal this value: subdivide_faces refuses meshes whose vertices and edges
// together reach 2^31.
constexpr uint32_t NOT_FOUND = 0xFFFFFFFFu;

// Orders by lo, then hi. The sortedness test, the sort and both binary searches must share this
// order, or a lookup misses edges that are there.
bool edge_less(const Edge& a, const Edge& b) { return a.lo < b.lo || (a.lo == b.lo && a.hi < b.hi); }

struct SideLookup {
    const Edge* edges;
    uint32_t edge_count;
    const uint32_t* order;  // nullptr when the table itself is in order

    // The key puts the smaller index first, so sides (7, 3) and (3, 7) both look for entry {3, 7},
    // and the two faces beside an edge get the same midpoint.
    uint32_t find(uint32_t x, uint32_t y) const {
        const Edge key = x < y ? Edge{x, y} : Edge{y, x};
        if (!order) {
            const Edge* it = std::lower_bound(edges, edges + edge_count, key, edge_less);
            // lower_bound gives the first entry not below the key, which may be a different edge
            // or the end, so equality is tested here.
            if (it == edges + edge_count || it->lo != key.lo || it->hi != key.hi) return NOT_FOUND;
            return uint32_t(it - edges);
        }
        const uint32_t* it =
            std::lower_bound(order, order + edge_count, key,
                             [this](uint32_t k, const Edge& e) { return edge_less(edges[k], e); });
        if (it == order + edge_count || edges[*it].lo != key.lo || edges[*it].hi != key.hi) return NOT_FOUND;
        return *it;
    }
};

// Shared by all four workers and only read by them, apart from `out`: face f owns slots 4f to 4f +
// 3 there, so workers on different faces need no lock.
struct SplitJob {
    const Face* faces;
    uint32_t face_count;
    uint32_t vertex_count;   // before the midpoints
    const Float3* vertices;  // the new block, midpoints included
    SideLookup sides;
    const TriangulationView* view;
    float matrix[9];
    Face* out;
    const Feedback* feedback;

    // Expects midpoints already turned and zoomed; only the centre is still to be added. One
    // midpoint outside rejects the face, while a single negative z is enough to make it facing.
    bool qualifies(const Float3 mids[3]) const {
        const float* area = view->area;
        bool facing = false;
        for (int i = 0; i < 3; ++i) {
            const float x = mids[i].x + view->centre[0], y = mids[i].y + view->centre[1];
            // Written as a negated conjunction so that a NaN coordinate counts as outside.
            if (!(area[0] <= x && x < area[2] && area[1] <= y && y < area[3])) return false;
            if (mids[i].z < 0.0f) facing = true;
        }
        return facing || !view->facing_only;
    }

    void run(int part) const {
        const PartRange range = part_range(face_count, part);
        for (uint32_t f = range.begin; f < range.end; ++f) {
            // Stopped by the user: the rest of the block keeps its zeros (valid indices);
            // the caller discards it.
            if ((f - range.begin) % PROGRESS_STRIDE == PROGRESS_STRIDE - 1 &&
                !feedback->progress_step(PROGRESS_STRIDE))
                return;
            const Face& face = faces[f];
            // The 64-bit factor keeps the offset from wrapping once f reaches 2^30.
            Face* o = out + 4ull * f;
            const uint32_t kab = sides.find(face.a, face.b);
            const uint32_t kbc = sides.find(face.b, face.c);
            const uint32_t kac = sides.find(face.a, face.c);
            if (kab != NOT_FOUND && kbc != NOT_FOUND && kac != NOT_FOUND) {
                const uint32_t ab = vertex_count + kab, bc = vertex_count + kbc, ac = vertex_count + kac;
                // Copies, because the transform overwrites its input here and the shared block
                // must keep object coordinates.
                Float3 mids[3] = {vertices[ab], vertices[bc], vertices[ac]};
                transform_points(3, mids, mids, matrix);
                if (qualifies(mids)) {
                    // All four faces keep the winding of the original: three corner faces and the
                    // middle one (ab, bc, ac).
                    o[0] = Face{face.a, ab, ac};
                    o[1] = Face{ab, bc, ac};
                    o[2] = Face{ab, face.b, bc};
                    o[3] = Face{ac, bc, face.c};
                    continue;
                }
            }
            o[0] = face;
            // The three spare slots get an all-zero filler, which the compaction in
            // subdivide_faces drops.
            o[1] = o[2] = o[3] = Face{0, 0, 0};
        }
    }
};

}  // namespace

bool subdivide_faces(MeshObject& object, const TriangulationView& view, const Feedback& feedback,
                     ReplacedGeometry* replaced) {
    feedback.status("Do triangulation ..");
    const uint32_t vertex_count = object.vertex_count, face_count = object.face_count;
    const uint32_t edge_count = object.edges ? object.edge_count : 0;
    // Summed in 64 bits so that the limit below tests the true total, not a wrapped one.
    const uint64_t new_vertex_count = uint64_t(vertex_count) + edge_count;
    if (!object.vertices || !object.faces || new_vertex_count >= (1ull << 31)) {
        feedback.clear();
        return false;
    }
    Float3* vertices =
        static_cast<Float3*>(obtain_object_block(vertices_block_bytes(new_vertex_count + 10), feedback));
    // 48 bytes hold the four 12-byte result slots of one face; the extra 40 leave room for 160
    // more faces.
    Face* faces = static_cast<Face*>(obtain_object_block(48 * (uint64_t(face_count) + 40), feedback));
    const bool in_order = std::is_sorted(object.edges, object.edges + edge_count, edge_less);
    WorkBlock<uint32_t> order(in_order ? 0 : edge_count, feedback);
    if (!vertices || !faces || !order) {
        release_object_block(vertices);
        release_object_block(faces);
        feedback.clear();
        return false;
    }
    std::copy(object.vertices, object.vertices + vertex_count, vertices);
    for (uint32_t k = 0; k < edge_count; ++k) {
        // An index out of range reads vertex 0 instead. The entry still gets a midpoint, since
        // vertex_count + k must hold for every later k.
        const Float3& lo = object.vertices[object.edges[k].lo < vertex_count ? object.edges[k].lo : 0];
        const Float3& hi = object.vertices[object.edges[k].hi < vertex_count ? object.edges[k].hi : 0];
        vertices[vertex_count + k] =
            Float3{hi.x + (lo.x - hi.x) * 0.5f, hi.y + (lo.y - hi.y) * 0.5f, hi.z + (lo.z - hi.z) * 0.5f};
    }
    if (!in_order) {
        for (uint32_t k = 0; k < edge_count; ++k) order[k] = k;
        // Stable, so equal edges stay in table order: if entries 3 and 9 are the same edge, the
        // search returns 3.
        std::stable_sort(order.data(), order.data() + edge_count,
                         [&](uint32_t a, uint32_t b) { return edge_less(object.edges[a], object.edges[b]); });
    }

    SplitJob job{object.faces,
                 face_count,
                 vertex_count,
                 vertices,
                 SideLookup{object.edges, edge_count, in_order ? nullptr : order.data()},
                 &view,
                 {},
                 faces,
                 &feedback};
    // Zoom is folded into the rotation, so one transform does both.
    for (int i = 0; i < 9; ++i) job.matrix[i] = view.rotation[i] * view.zoom;
    feedback.progress_begin(face_count);
    run_worker_group_reporting(
        4, [&job](int part) { job.run(part); }, feedback);

    // The workers read the old faces, so the old blocks may go only after the group has finished.
    if (replaced) {
        *replaced = ReplacedGeometry{object.vertices, object.faces};
    } else {
        release_object_block(object.vertices);
        release_object_block(object.faces);
    }
    object.vertices = vertices;
    uint32_t kept = 0;
    // Compacts in place: kept never passes f, so no unread slot is overwritten. A whole face
    // followed by a split one fills slots 0 and 4 to 7, which become 0 to 4.
    for (uint64_t f = 0; f < 4ull * face_count; ++f) {
        const Face& face = faces[f];
        if (face.a == 0 && face.b == 0 && face.c == 0) continue;
        faces[kept++] = face;
    }
    object.faces = faces;
    object.face_count = kept;
    object.vertex_count = uint32_t(new_vertex_count);
    feedback.clear();
    return true;
}
