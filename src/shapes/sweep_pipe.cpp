// The long pipe's tube: a ring of vertices swept along the curve samples, each ring in
// the plane across the curve's direction, joined ring to ring by quads of two triangles.
#include <cmath>

#include "geometry/vector_math.h"
#include "shapes/long_pipe.h"

namespace {

constexpr float TWO_PI = 6.28318531f;

}  // namespace

PipeSweepCounts sweep_pipe(const Float3* points, uint32_t count, uint32_t ring_size, float radius,
                           Float3* vertices, Face* faces) {
    PipeSweepCounts counts;
    if (ring_size == 0 || count == 0) return counts;
    const float alpha = TWO_PI / float(ring_size);
    for (uint32_t i = 0; i < count; ++i) {
        Float3 d1 = vec_sub(points[i], points[i + 1]);
        Float3 d2 = vec_sub(points[i + 1], points[i + 2]);
        normalize(d1);
        normalize(d2);
        // Perpendicular to both directions; (0, 0, 0) on a straight stretch, where the
        // tube pinches to a point.
        Float3 w = cross(d1, d2);
        normalize(w);
        w = {w.x * radius, w.y * radius, w.z * radius};
        for (uint32_t k = 0; k < ring_size; ++k) {
            const float theta = float(k) * alpha;
            float m[9];
            axis_rotation_matrix(d2, std::cos(theta), std::sin(theta), m);
            Float3 turned;
            transform_points(1, &w, &turned, m);
            const Float3& p = points[i];
            vertices[i * ring_size + k] = {turned.x + p.x, turned.y + p.y, turned.z + p.z};
        }
    }
    counts.vertex_count = count * ring_size;
    if (count < 3) return counts;

    Face* f = faces;
    const uint32_t n = ring_size;
    for (uint32_t i = 0; i + 2 < count; ++i) {
        const uint32_t base = i * n;
        for (uint32_t j = 0; j + 1 < n; ++j) {
            const uint32_t v = base + j;
            *f++ = {v, v + 1, v + n};
            *f++ = {v + n + 1, v + n, v + 1};
        }
        const uint32_t v = base + n - 1;
        *f++ = {v, base + n, v + n};
        *f++ = {base, base + n, v};
    }
    counts.face_count = uint32_t(f - faces);
    return counts;
}
