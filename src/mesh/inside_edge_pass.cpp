// The pass shared by the collided-edge marking and the smoothing of inside edges: for
// every edge, the first face in face order that it passes through.
//
// The faces come from a bounding-volume hierarchy: only faces whose boxes the edge's box
// meets are tested, and a subtree is skipped once a face with a lower index has passed,
// so the face found is the lowest-numbered face passing the tests, which is the one a
// walk over all faces in order would stop at. The workers write only their own range of
// first_hit; marking and moving happen after the join, in edge order, so the result is
// the same for any number of workers.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "geometry/vector_math.h"
#include "mesh/analysis.h"
#include "mesh/face_box_tree.h"
#include "mesh/normals.h"
#include "mesh/object_storage.h"
#include "mesh/work_block.h"
#include "services/reporting_fan_out.h"
#include "services/worker_group.h"

namespace {

constexpr uint32_t UNCHANGED = 0xFFFFFFFFu;  // bits of a new-position entry not written

bool finite3(const Float3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

struct EdgeProbe {
    uint32_t lo, hi;
    Float3 a, b;
    Float3 dir;  // unit (A - B)
};

EdgeProbe make_probe(const MeshObject& object, const Edge& e) {
    EdgeProbe probe{e.lo, e.hi, object.vertices[e.lo], object.vertices[e.hi], {}};
    const Float3 d = {probe.a.x - probe.b.x, probe.a.y - probe.b.y, probe.a.z - probe.b.z};
    const float r = approx_rsqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    probe.dir = {d.x * r, d.y * r, d.z * r};
    return probe;
}

// The corner, parallel and volume tests of one face against one edge.
bool face_is_pierced(const MeshObject& object, uint32_t f, const EdgeProbe& e) {
    const Face& face = object.faces[f];
    if (face.a == e.lo || face.b == e.lo || face.c == e.lo || face.a == e.hi || face.b == e.hi ||
        face.c == e.hi)
        return false;
    const uint32_t n = object.vertex_count;
    if (face.a >= n || face.b >= n || face.c >= n) return false;
    const Float3& normal = object.face_normals[f];
    const double along = double(normal.x) * e.dir.x + double(normal.y) * e.dir.y + double(normal.z) * e.dir.z;
    // A direction that is not a number (an edge of zero length, or with an end that is not
    // finite) has no crossing: without this its volumes, equal up to the signs of zeros,
    // would "cross" faces anywhere.
    if (!(std::fabs(along) >= double(PARALLEL_LIMIT))) return false;
    return segment_hits_triangle(e.a, e.b, object.vertices[face.a], object.vertices[face.b],
                                 object.vertices[face.c]);
}

uint32_t first_pierced_face(const MeshObject& object, const FaceBoxTree& tree, const EdgeProbe& e) {
    uint32_t best = NO_HIT;
    // An end that is not finite makes the direction not a number: no face passes.
    if (!finite3(e.a) || !finite3(e.b)) return NO_HIT;
    const float lo[3] = {std::min(e.a.x, e.b.x), std::min(e.a.y, e.b.y), std::min(e.a.z, e.b.z)};
    const float hi[3] = {std::max(e.a.x, e.b.x), std::max(e.a.y, e.b.y), std::max(e.a.z, e.b.z)};
    visit_face_boxes(tree, lo, hi, &best, [&](uint32_t f) {
        if (face_is_pierced(object, f, e)) best = f;
    });
    return best;
}

// first_hit for the edges of one part, reporting progress; false when the user stopped it.
bool find_part_hits(const MeshObject& object, const FaceBoxTree& tree, int part, uint32_t* first_hit,
                    const Feedback& feedback) {
    const PartRange range = part_range(object.edge_count, part);
    for (uint32_t i = range.begin; i < range.end; ++i) {
        if ((i - range.begin) % PROGRESS_STRIDE == PROGRESS_STRIDE - 1 &&
            !feedback.progress_step(PROGRESS_STRIDE))
            return false;
        const Edge& e = object.edges[i];
        if (e.lo >= object.vertex_count || e.hi >= object.vertex_count) {
            first_hit[i] = NO_HIT;
            continue;
        }
        first_hit[i] = first_pierced_face(object, tree, make_probe(object, e));
    }
    return true;
}

// The shared pass: first_hit for every edge, on four workers. False without memory, or
// when the user stopped it.
bool run_first_hits(const MeshObject& object, uint32_t* first_hit, const Feedback& feedback) {
    FaceBoxTree tree(object.face_count, feedback);
    if (!build_face_box_tree(object, tree)) return false;
    feedback.progress_begin(object.edge_count);
    run_worker_group_reporting(
        4, [&](int part) { find_part_hits(object, tree, part, first_hit, feedback); }, feedback);
    return !feedback.cancelled();
}

bool has_pass_inputs(const MeshObject& object) {
    return object.vertices && object.faces && object.edges && object.face_normals;
}

}  // namespace

void find_first_hits(const MeshObject& object, const FaceBoxTree& tree, int part, uint32_t* first_hit) {
    find_part_hits(object, tree, part, first_hit, Feedback{});
}

bool find_collided_edges(const MeshObject& object, AnalysisResults& results, const Feedback& feedback) {
    feedback.status("Collided edges detecting ..");
    results.collided_edge_count = 0;
    results.collided_edge_bits_count = 0;
    if (!results.collided_edge_bits) {
        feedback.clear();
        return false;
    }
    const uint32_t edge_count = has_pass_inputs(object) ? object.edge_count : 0;
    WorkBlock<uint32_t> first_hit(edge_count, feedback);
    if (!first_hit || !run_first_hits(object, first_hit.data(), feedback)) {
        feedback.clear();
        return false;
    }
    uint32_t count = 0;
    for (uint32_t i = 0; i < edge_count; ++i) {
        if (first_hit[i] == NO_HIT) continue;
        results.collided_edge_bits[i >> 3] |= uint8_t(1u << (i & 7));
        ++count;
    }
    results.collided_edge_bits_count = edge_count;
    results.collided_edge_count = count;
    feedback.clear();
    return true;
}

uint32_t smooth_inside_edges(MeshObject& object, const Feedback& feedback) {
    feedback.status("Smooth inside edges..");
    const uint32_t edge_count = has_pass_inputs(object) ? object.edge_count : 0;
    // Each block is asked for only when the one before it was had, so that one failure
    // is one message.
    WorkBlock<uint32_t> first_hit(edge_count, feedback);
    if (!first_hit) {
        feedback.clear();
        return 0;
    }
    // New positions, one per vertex (and some spare); all-ones bits mean "unchanged".
    WorkBlock<Float3> moved(uint64_t(object.vertex_count) + 80, feedback);
    if (!moved || !run_first_hits(object, first_hit.data(), feedback)) {
        feedback.clear();
        return 0;
    }
    const uint32_t vertex_count = object.vertex_count;
    fill_dwords(moved.data(), 3 * size_t(vertex_count), UNCHANGED);
    auto unchanged = [&](uint32_t v) {
        uint32_t bits[3];
        std::memcpy(bits, &moved[v], sizeof bits);
        return bits[0] == UNCHANGED && bits[1] == UNCHANGED && bits[2] == UNCHANGED;
    };

    // In edge order, so that the last edge to move a vertex decides, as in one walk.
    for (uint32_t i = 0; i < edge_count; ++i) {
        if (first_hit[i] == NO_HIT) continue;
        const Edge& e = object.edges[i];
        const Float3 a = object.vertices[e.lo], b = object.vertices[e.hi];
        const Face& face = object.faces[first_hit[i]];
        const Float3& n = object.face_normals[first_hit[i]];
        const Float3 x = line_plane_point(a, b, object.vertices[face.a], n);
        const Float3 ab = {b.x - a.x, b.y - a.y, b.z - a.z};
        const float r = PULL_DEPTH * approx_rsqrt(ab.x * ab.x + ab.y * ab.y + ab.z * ab.z);
        const Float3 step = {ab.x * r, ab.y * r, ab.z * r};
        const double front =
            (double(x.x) - a.x) * n.x + (double(x.y) - a.y) * n.y + (double(x.z) - a.z) * n.z;
        if (front < 0.0)
            moved[e.hi] = {x.x + step.x, x.y + step.y, x.z + step.z};
        else
            moved[e.lo] = {x.x - step.x, x.y - step.y, x.z - step.z};
    }

    uint32_t count = 0;
    for (uint32_t v = 0; v < vertex_count; ++v) {
        if (unchanged(v)) continue;
        object.vertices[v] = moved[v];
        ++count;
    }
    feedback.clear();
    return count;
}
