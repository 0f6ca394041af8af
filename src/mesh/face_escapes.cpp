// Escape rays through the face box tree: any-hit traversal, nearer child first, with a
// slab test per node and the Moller-Trumbore test per face, both in double precision.
#include "mesh/face_escapes.h"

#include <algorithm>
#include <cmath>

namespace {

bool finite3(const Float3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// Whether the segment meets the box at all. The boxes of the tree are already widened
// beyond the rounding of the face test, so a face the segment meets has a box it meets.
bool segment_meets_box(const double origin[3], const double inverse[3], double t0, double t1,
                       const float lo[3], const float hi[3]) {
    for (int axis = 0; axis < 3; ++axis) {
        double near = (double(lo[axis]) - origin[axis]) * inverse[axis];
        double far = (double(hi[axis]) - origin[axis]) * inverse[axis];
        if (near > far) std::swap(near, far);
        // A direction of 0 on this axis gives infinities (or NaN when the origin lies on
        // a side): NaN compares false and leaves the interval as it is.
        if (near > t0) t0 = near;
        if (far < t1) t1 = far;
        if (t0 > t1) return false;
    }
    return true;
}

// Any-hit search of the subtree under `start`. On a hit, *near_hit becomes the ancestor of
// the hit's leaf ESCAPE_CACHE_HEIGHT levels up (or the start, when that is higher).
bool meets_other_face(const EscapeRays& rays, uint32_t f, const double origin[3], const double direction[3],
                      uint32_t start, uint32_t* near_hit) {
    const MeshObject& o = *rays.object;
    const FaceBoxTree& tree = *rays.tree;
    double inverse[3];
    for (int axis = 0; axis < 3; ++axis) inverse[axis] = 1.0 / direction[axis];
    int main_axis = 0;
    if (std::fabs(direction[1]) > std::fabs(direction[main_axis])) main_axis = 1;
    if (std::fabs(direction[2]) > std::fabs(direction[main_axis])) main_axis = 2;
    // Depth-first: when a node of depth d is taken, path[0..d-1] hold its ancestors.
    struct Entry {
        uint32_t node, depth;
    };
    Entry stack[64];
    uint32_t path[64];
    int top = 0;
    stack[top++] = {start, 0};
    while (top > 0) {
        const Entry entry = stack[--top];
        path[entry.depth] = entry.node;
        const FaceBoxNode& node = tree.nodes[entry.node];
        if (!segment_meets_box(origin, inverse, -rays.touch, rays.reach, node.lo, node.hi)) continue;
        if (node.count == 0) {
            // The child whose half lies towards the ray's start is searched first: a block
            // near the face ends the search soonest.
            const FaceBoxNode& left = tree.nodes[node.first];
            const FaceBoxNode& right = tree.nodes[node.first + 1];
            // Compared along the direction's largest axis only: cheap, and right where it
            // matters.
            const int a = main_axis;
            const bool left_first =
                (left.lo[a] + left.hi[a] <= right.lo[a] + right.hi[a]) == (direction[a] >= 0.0);
            stack[top++] = {left_first ? node.first + 1 : node.first, entry.depth + 1};
            stack[top++] = {left_first ? node.first : node.first + 1, entry.depth + 1};
            continue;
        }
        for (uint32_t p = node.first; p < node.first + node.count; ++p) {
            const float* box = &tree.face_boxes[6 * size_t(p)];
            if (!segment_meets_box(origin, inverse, -rays.touch, rays.reach, box, box + 3)) continue;
            const uint32_t g = tree.face_order[p];
            if (g == f) continue;
            const Face& face = o.faces[g];
            if (!ray_meets_triangle(origin, direction, rays.touch, rays.reach, o.vertices[face.a],
                                    o.vertices[face.b], o.vertices[face.c]))
                continue;
            const uint32_t up = entry.depth > ESCAPE_CACHE_HEIGHT ? entry.depth - ESCAPE_CACHE_HEIGHT : 0;
            *near_hit = path[up];
            return true;
        }
    }
    return false;
}

}  // namespace

void set_escape_reach(EscapeRays& rays) {
    double largest = 0;
    const MeshObject& o = *rays.object;
    for (uint32_t v = 0; v < o.vertex_count; ++v) {
        const Float3& p = o.vertices[v];
        if (!finite3(p)) continue;
        largest = std::max({largest, std::fabs(double(p.x)), std::fabs(double(p.y)), std::fabs(double(p.z))});
    }
    // Any two points of the box [-largest, largest]^3 lie within 2 sqrt(3) largest.
    rays.reach = 4.0 * largest + 1.0;
    rays.touch = 1e-9 * (largest + 1.0);
    double lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (uint32_t v = 0; v < o.vertex_count; ++v) {
        const Float3& p = o.vertices[v];
        if (!finite3(p)) continue;
        const double c[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], c[axis]);
            hi[axis] = std::max(hi[axis], c[axis]);
        }
    }
    for (int axis = 0; axis < 3; ++axis)
        rays.middle[axis] = lo[axis] <= hi[axis] ? (lo[axis] + hi[axis]) / 2 : 0.0;
}

bool ray_meets_triangle(const double origin[3], const double direction[3], double touch, double reach,
                        const Float3& p0, const Float3& p1, const Float3& p2) {
    const double e1[3] = {double(p1.x) - p0.x, double(p1.y) - p0.y, double(p1.z) - p0.z};
    const double e2[3] = {double(p2.x) - p0.x, double(p2.y) - p0.y, double(p2.z) - p0.z};
    const double* d = direction;
    const double pv[3] = {d[1] * e2[2] - d[2] * e2[1], d[2] * e2[0] - d[0] * e2[2],
                          d[0] * e2[1] - d[1] * e2[0]};
    const double det = e1[0] * pv[0] + e1[1] * pv[1] + e1[2] * pv[2];
    if (!(det != 0.0) || !std::isfinite(det)) return false;  // parallel to the face, or no face
    const double inv = 1.0 / det;
    const double s[3] = {origin[0] - p0.x, origin[1] - p0.y, origin[2] - p0.z};
    const double u = (s[0] * pv[0] + s[1] * pv[1] + s[2] * pv[2]) * inv;
    // Barycentric bounds widened by a hair, so that a ray through a side shared by two
    // faces meets at least one of them whatever the rounding.
    constexpr double SLACK = 1e-9;
    if (!(u >= -SLACK && u <= 1.0 + SLACK)) return false;
    const double q[3] = {s[1] * e1[2] - s[2] * e1[1], s[2] * e1[0] - s[0] * e1[2],
                         s[0] * e1[1] - s[1] * e1[0]};
    const double v = (d[0] * q[0] + d[1] * q[1] + d[2] * q[2]) * inv;
    if (!(v >= -SLACK && u + v <= 1.0 + SLACK)) return false;
    const double t = (e2[0] * q[0] + e2[1] * q[1] + e2[2] * q[2]) * inv;
    return t >= -touch && t <= reach;
}

bool face_escapes(const EscapeRays& rays, uint32_t f, EscapeCache& cache) {
    const MeshObject& o = *rays.object;
    const Face& face = o.faces[f];
    if (face.a >= o.vertex_count || face.b >= o.vertex_count || face.c >= o.vertex_count) return false;
    const Float3 a = o.vertices[face.a], b = o.vertices[face.b], c = o.vertices[face.c];
    if (!finite3(a) || !finite3(b) || !finite3(c)) return false;
    const double origin[3] = {(double(a.x) + b.x + c.x) / 3.0, (double(a.y) + b.y + c.y) / 3.0,
                              (double(a.z) + b.z + c.z) / 3.0};
    const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const bool has_normal = length > 0.0 && std::isfinite(length);
    for (double& x : n) x = has_normal ? x / length : 0.0;

    // Head-on first: a face seen from anywhere is usually seen straight on.
    int order[ESCAPE_MAX_DIRECTIONS];
    double facing[ESCAPE_MAX_DIRECTIONS];
    int count = 0;
    for (int k = 0; k < rays.direction_count; ++k) {
        const double* d = rays.directions[k];
        facing[k] = std::fabs(d[0] * n[0] + d[1] * n[1] + d[2] * n[2]);
        if (has_normal && facing[k] < 0.1) continue;
        order[count++] = k;
    }
    std::sort(order, order + count,
              [&facing](int x, int y) { return facing[x] > facing[y] || (facing[x] == facing[y] && x < y); });
    // Unboxed faces name missing vertices or corners that are not finite: they block nothing.
    if (rays.tree->node_count == 0) return true;
    for (int i = 0; i < count; ++i) {
        const int k = order[i];
        uint32_t& near_hit = cache.near_hit[k];
        // The subtree that blocked this direction last time, mostly the one near the last
        // face, which blocks this face too; then the whole tree.
        if (near_hit != ESCAPE_NO_NODE &&
            meets_other_face(rays, f, origin, rays.directions[k], near_hit, &near_hit))
            continue;
        if (!meets_other_face(rays, f, origin, rays.directions[k], 0, &near_hit)) return true;
    }
    return false;
}
