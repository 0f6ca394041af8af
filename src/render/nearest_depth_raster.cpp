// The nearest-depth raster of the pre-pass of draw models 17 and 18: a depth-only walk of
// the float-family setup (float_triangle_setup.h) that carries the depth alone and takes the
// minimum four pixels at a time. Every depth it computes has the bits the lit fillers'
// walk gives the same pixel: the walkers add the same float slopes row by row, and a
// pixel's depth is z_L + step * (x - x_L) with the step from the unclipped width.
#include <emmintrin.h>

#include "raster/float_triangle_setup.h"
#include "render/depth_prepass.h"

namespace {

struct DepthWalker {
    int32_t x;  // 22.10
    float z;
};

// min(stored, z) for pixels [from, to) of one row, z = z0 + step * (x - x0). The pixels up
// to `owned_end` belong to the caller's band, which no other worker touches: a last group
// of fewer than four pixels may read and write back the unchanged depths after `to`.
inline void nearest_depth_run(float* row, int32_t x0, float z0, float step, int32_t from, int32_t to,
                              int32_t owned_end) {
    int32_t x = from;
    const __m128 base = _mm_set1_ps(z0), slope = _mm_set1_ps(step), four = _mm_set1_ps(4.0f);
    // Offsets from the unclipped left end are small integers: exact in float.
    __m128 offset = _mm_add_ps(_mm_set1_ps(static_cast<float>(x - x0)), _mm_setr_ps(0, 1, 2, 3));
    for (; to - x >= 4; x += 4) {
        const __m128 z = _mm_add_ps(base, _mm_mul_ps(slope, offset));
        // minps keeps its second operand unless z is strictly smaller: the rule "store z
        // when z < stored", NaN on either side included.
        _mm_storeu_ps(row + x, _mm_min_ps(z, _mm_loadu_ps(row + x)));
        offset = _mm_add_ps(offset, four);
    }
    if (x < to && x + 4 <= owned_end) {
        const __m128 in_run =
            _mm_castsi128_ps(_mm_cmplt_epi32(_mm_setr_epi32(0, 1, 2, 3), _mm_set1_epi32(to - x)));
        const __m128 stored = _mm_loadu_ps(row + x);
        const __m128 nearer = _mm_min_ps(_mm_add_ps(base, _mm_mul_ps(slope, offset)), stored);
        _mm_storeu_ps(row + x, _mm_or_ps(_mm_and_ps(in_run, nearer), _mm_andnot_ps(in_run, stored)));
        return;
    }
    for (; x < to; ++x) {
        const float z = z0 + step * static_cast<float>(x - x0);
        if (z < row[x]) row[x] = z;
    }
}

// One row of the span frame of the depth passes (row 0 never drawn).
inline void nearest_depth_row(int32_t y, int32_t x0, float z0, int32_t x1, float z1, int width,
                              const Quadrant& band, float* zbuffer) {
    if (y < band.ymin || y >= band.ymax || y <= 0 || x0 == x1) return;
    if (x0 > x1) {
        const int32_t tx = x0;
        x0 = x1;
        x1 = tx;
        const float tz = z0;
        z0 = z1;
        z1 = tz;
    }
    if (x0 >= band.xmax || x1 <= band.xmin) return;
    const int32_t start = x0 < band.xmin ? band.xmin : x0;
    const int32_t end = x1 > band.xmax ? band.xmax : x1;
    if (band.layers && next_open_pixel(*band.layers, y, start, end) == end) return;
    const float step = (z1 - z0) / static_cast<float>(x1 - x0);
    float* row = zbuffer + static_cast<size_t>(y) * width;
    if (band.layers)
        for_each_open_run(*band.layers, y, start, end, 1, [&](int32_t from, int32_t to) {
            nearest_depth_run(row, x0, z0, step, from, to, band.xmax);
        });
    else
        nearest_depth_run(row, x0, z0, step, start, end, band.xmax);
}

}  // namespace

void nearest_depth_triangle_in(const ScreenPoint points[3], const float depths[3], int width,
                               const Quadrant& band, float* zbuffer) {
    int order[3];
    sort_points_by_y(points, order);
    const ScreenPoint& a = points[order[0]];
    const ScreenPoint& b = points[order[1]];
    const ScreenPoint& c = points[order[2]];
    const float za = depths[order[0]], zb = depths[order[1]], zc = depths[order[2]];
    int32_t min_x = a.x, max_x = a.x;
    if (b.x < min_x) min_x = b.x;
    if (c.x < min_x) min_x = c.x;
    if (b.x > max_x) max_x = b.x;
    if (c.x > max_x) max_x = c.x;
    if (c.y <= band.ymin || a.y >= band.ymax || max_x <= band.xmin || min_x >= band.xmax) return;

    auto slope = [](int32_t px, int32_t py, float pz, int32_t rx, int32_t ry, float rz) {
        const int32_t dy = ry - py;
        if (dy == 0) return DepthWalker{0, 0.0f};
        return DepthWalker{((rx - px) * 1024) / dy, (rz - pz) / static_cast<float>(dy)};
    };
    const DepthWalker long_slope = slope(a.x, a.y, za, c.x, c.y, zc);
    const DepthWalker upper_slope = slope(a.x, a.y, za, b.x, b.y, zb);
    const DepthWalker lower_slope = slope(b.x, b.y, zb, c.x, c.y, zc);
    DepthWalker long_walk{a.x * 1024, za};
    DepthWalker short_walk{a.x * 1024, za};
    int32_t y = a.y;
    for (; y < b.y && y < band.ymax; ++y) {
        nearest_depth_row(y, long_walk.x >> 10, long_walk.z, short_walk.x >> 10, short_walk.z, width, band,
                          zbuffer);
        long_walk.x += long_slope.x;
        long_walk.z = long_walk.z + long_slope.z;
        short_walk.x += upper_slope.x;
        short_walk.z = short_walk.z + upper_slope.z;
    }
    short_walk = DepthWalker{b.x * 1024, zb};
    for (; y < c.y && y < band.ymax; ++y) {
        nearest_depth_row(y, long_walk.x >> 10, long_walk.z, short_walk.x >> 10, short_walk.z, width, band,
                          zbuffer);
        long_walk.x += long_slope.x;
        long_walk.z = long_walk.z + long_slope.z;
        short_walk.x += lower_slope.x;
        short_walk.z = short_walk.z + lower_slope.z;
    }
}

void nearest_depth_triangle_in_plain(const ScreenPoint points[3], const float depths[3], int width,
                                     const Quadrant& band, float* zbuffer) {
    FloatVertex<Plain4> vertices[3];
    load_float_vertices(points, nullptr, depths, nullptr, vertices);
    walk_float_triangle<Plain4, SlopeForm::divide, RowZero::skipped>(
        vertices, band, [&](int32_t x, int32_t y, Plain4, Plain4 q) {
            float& stored = zbuffer[static_cast<size_t>(y) * width + x];
            const float z = lanes_get<0>(q);
            if (z < stored) stored = z;
        });
}
