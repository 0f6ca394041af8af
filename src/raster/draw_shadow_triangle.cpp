// Shadow triangle of draw model 0: no depth, 16.16 edges, each pixel darkened at most
// once per frame through ShadowMask.
#include <emmintrin.h>

#include <algorithm>
#include <cstddef>

#include "raster/fillers.h"
#include "raster/fixed_point.h"
#include "raster/layer_cap.h"

namespace {

int32_t slope_16_16(const ScreenPoint& p, const ScreenPoint& q) {
    int32_t dy = q.y - p.y;
    if (dy == 0) return 0;
    return static_cast<int32_t>(int64_t(delta16(p.x, q.x)) * 65536 / dy);
}

// Byte-wise saturating subtraction of the shadow colour from one pixel.
inline uint32_t darken(uint32_t pixel, uint32_t colour) {
    __m128i p = _mm_cvtsi32_si128(static_cast<int32_t>(pixel));
    __m128i c = _mm_cvtsi32_si128(static_cast<int32_t>(colour));
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_subs_epu8(p, c)));
}

void shadow_span(int y, int x0, int x1, uint32_t colour, uint32_t* frame, uint8_t* mask, int width,
                 int height, const LayerCap* unshaded) {
    if (y <= 0 || y >= height) return;
    if (x0 == x1) return;
    if (x0 > x1) std::swap(x0, x1);
    if (x0 >= width || x1 <= 0) return;
    const int left = std::max(x0, 0), right = std::min(x1, width);
    const size_t row = static_cast<size_t>(y) * width;
    auto darken_run = [&](int from, int to) {
        for (int x = from; x < to; ++x) {
            if (mask[row + x] != 0) continue;
            frame[row + x] = darken(frame[row + x], colour);
            mask[row + x] = 1;
        }
    };
    // The pixels still open are those not yet darkened; a run closes as it is darkened.
    if (unshaded)
        for_each_open_run(*unshaded, y, left, right, LAYER_LIMIT, darken_run);
    else
        darken_run(left, right);
}

}  // namespace

void draw_shadow_triangle(const ScreenPoint points[3], uint32_t colour, uint32_t* frame, uint8_t* shadow_mask,
                          int width, int height, const LayerCap* unshaded) {
    draw_shadow_triangle_rows(points, colour, frame, shadow_mask, width, height, 0, height, unshaded);
}

void draw_shadow_triangle_rows(const ScreenPoint points[3], uint32_t colour, uint32_t* frame,
                               uint8_t* shadow_mask, int width, int height, int ymin, int ymax,
                               const LayerCap* unshaded) {
    int o[3];
    sort_points_by_y(points, o);
    if (points[0].x < 0 && points[1].x < 0 && points[2].x < 0) return;
    if (points[0].y < 0 && points[1].y < 0 && points[2].y < 0) return;
    const ScreenPoint &pa = points[o[0]], &pb = points[o[1]], &pc = points[o[2]];
    const int32_t long_slope = slope_16_16(pa, pc);
    int32_t long_x = wrap_shl(pa.x, 16);
    int32_t y = pa.y;
    // Row 0 is never drawn, nor a row outside [ymin, ymax); the walkers step past the rows
    // above at once (exact modulo 2^32), so every row drawn gets the edges of a walk from
    // the top.
    const int32_t first_row = std::max(1, ymin), row_end = std::min(height, ymax);
    auto walk = [&](int32_t y_end, int32_t& short_x, int32_t short_slope) {
        if (y < first_row) {
            int32_t skip = std::min(y_end, first_row) - y;
            if (skip > 0) {
                long_x = wrap_add(long_x, wrap_mul(long_slope, skip));
                short_x = wrap_add(short_x, wrap_mul(short_slope, skip));
                y += skip;
            }
        }
        for (; y < y_end && y < row_end; ++y) {
            shadow_span(y, short_x >> 16, long_x >> 16, colour, frame, shadow_mask, width, height, unshaded);
            long_x = wrap_add(long_x, long_slope);
            short_x = wrap_add(short_x, short_slope);
        }
    };
    int32_t short_x = long_x;
    walk(pb.y, short_x, slope_16_16(pa, pb));
    if (y >= row_end) return;
    short_x = wrap_shl(pb.x, 16);
    walk(pc.y, short_x, slope_16_16(pb, pc));
}
