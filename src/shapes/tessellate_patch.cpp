// Bicubic Bezier patch evaluation on a regular grid of parameter samples (tensor-product
// Bernstein form): the four row sums weighted by u, then their sum weighted by v.
#include <emmintrin.h>

#include "geometry/float3_lanes.h"
#include "geometry/vector_math.h"
#include "shapes/bezier_surface.h"

namespace {

// Turns 16 control points into a grid of (nv + 1) x (nu + 1) vertices and two triangles per grid
// cell. For each u the four rows of points collapse to four sums, which each v then blends into
// one vertex; the face writer counts on that same order. The SSE and scalar forms share the
// weights and the faces, and both return the advanced output pointers.
struct Weights {
    float b[4];
};

// B0 = (1 - t)^3, B1 = 3 (1 - t)^2 t, B2 = 3 (1 - t) t^2, B3 = t^3, each from left to right.
Weights bernstein(float t) {
    // At t = 0.5 the weights are 0.125, 0.375, 0.375, 0.125; at t = 0 only the first is nonzero,
    // so the grid starts on points[0].
    const float s = 1.0f - t;
    return Weights{{s * s * s, 3.0f * s * s * t, 3.0f * s * t * t, t * t * t}};
}

// The grid faces with patch-local indices; the same for both forms.
Face* write_grid_faces(int nu, int nv, Face* faces) {
    const uint32_t row = uint32_t(nu) + 1;
    for (int i = 0; i < nv; ++i)
        for (int j = 0; j < nu; ++j) {
            // With nu = 2 a row holds 3 vertices, so cell i = 1, j = 0 has b = 3 and gives (3, 6,
            // 4) and (6, 7, 4).
            const uint32_t b = uint32_t(i) * row + uint32_t(j);
            *faces++ = Face{b, b + row, b + 1};
            *faces++ = Face{b + row, b + row + 1, b + 1};
        }
    return faces;
}

// Hands the pointers back unmoved, so a caller chaining patches through the result goes on from
// the same place.
TessellateResult nothing(Float3* vertices, Face* faces) { return TessellateResult{0, 0, vertices, faces}; }

}  // namespace

TessellateResult tessellate_patch(const Float3 points[PATCH_ENTRIES], int nu, int nv, Float3* vertices,
                                  Face* faces) {
    if (nu < 1 || nv < 1) return nothing(vertices, faces);
    __m128 p[PATCH_ENTRIES];  // x y z 0 of point 4r + c
    for (int k = 0; k < PATCH_ENTRIES; ++k) p[k] = load_float3(points[k]);
    // The names cross: u takes nv steps in the outer loop and v takes nu steps within a row, which
    // makes a row nu + 1 vertices long, as write_grid_faces assumes.
    const float du = approx_reciprocal(float(nv)), dv = approx_reciprocal(float(nu));
    Float3* out = vertices;
    float u = 0.0f;
    for (int i = 0; i <= nv; ++i, u += du) {
        const Weights wu = bernstein(u);
        __m128 row_sum[4];
        for (int r = 0; r < 4; ++r) {
            __m128 s = _mm_mul_ps(_mm_set1_ps(wu.b[0]), p[4 * r]);
            for (int c = 1; c < 4; ++c) s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(wu.b[c]), p[4 * r + c]));
            row_sum[r] = s;
        }
        float v = 0.0f;
        for (int j = 0; j <= nu; ++j, v += dv) {
            const Weights wv = bernstein(v);
            __m128 s = _mm_mul_ps(_mm_set1_ps(wv.b[0]), row_sum[0]);
            for (int r = 1; r < 4; ++r) s = _mm_add_ps(s, _mm_mul_ps(_mm_set1_ps(wv.b[r]), row_sum[r]));
            store_float3(*out++, s);
        }
    }
    Face* next_face = write_grid_faces(nu, nv, faces);
    const uint32_t count = uint32_t(nu + 1) * uint32_t(nv + 1);
    return TessellateResult{count, uint32_t(2 * nu * nv), out, next_face};
}

// Scalar twin of tessellate_patch. It multiplies and adds in the same order, because float sums
// can round differently when regrouped; change both together to keep their vertices alike.
TessellateResult tessellate_patch_plain(const Float3 points[PATCH_ENTRIES], int nu, int nv, Float3* vertices,
                                        Face* faces) {
    if (nu < 1 || nv < 1) return nothing(vertices, faces);
    const float du = approx_reciprocal(float(nv)), dv = approx_reciprocal(float(nu));
    Float3* out = vertices;
    float u = 0.0f;
    for (int i = 0; i <= nv; ++i, u += du) {
        const Weights wu = bernstein(u);
        Float3 row_sum[4];
        for (int r = 0; r < 4; ++r) {
            const Float3* g = points + 4 * r;
            Float3 s{wu.b[0] * g[0].x, wu.b[0] * g[0].y, wu.b[0] * g[0].z};
            for (int c = 1; c < 4; ++c) {
                s.x = s.x + wu.b[c] * g[c].x;
                s.y = s.y + wu.b[c] * g[c].y;
                s.z = s.z + wu.b[c] * g[c].z;
            }
            row_sum[r] = s;
        }
        float v = 0.0f;
        for (int j = 0; j <= nu; ++j, v += dv) {
            const Weights wv = bernstein(v);
            Float3 s{wv.b[0] * row_sum[0].x, wv.b[0] * row_sum[0].y, wv.b[0] * row_sum[0].z};
            for (int r = 1; r < 4; ++r) {
                s.x = s.x + wv.b[r] * row_sum[r].x;
                s.y = s.y + wv.b[r] * row_sum[r].y;
                s.z = s.z + wv.b[r] * row_sum[r].z;
            }
            *out++ = s;
        }
    }
    Face* next_face = write_grid_faces(nu, nv, faces);
    // For nu = 2 and nv = 1 this is 3 * 2 = 6 vertices, with 4 faces.
    const uint32_t count = uint32_t(nu + 1) * uint32_t(nv + 1);
    return TessellateResult{count, uint32_t(2 * nu * nv), out, next_face};
}
