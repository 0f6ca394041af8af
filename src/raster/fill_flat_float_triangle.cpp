// Flat-coloured triangle over a float depth buffer: x in 24.8 fixed point, depth as the
// float view z. Draws the rows of one band of the view (all of it by default).
#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "raster/fillers.h"
#include "raster/fixed_point.h"

// The per-row and per-edge steps are inlined: the inside-face probe draws hundreds of
// millions of triangles of one to three rows, where the calls cost more than the pixels.
#if defined(__GNUC__)
#define POLYVU_INLINE inline __attribute__((always_inline))
#else
#define POLYVU_INLINE inline
#endif

namespace {

struct FloatWalker {
    int32_t x;  // 24.8
    float z;
};

// dz / d for a positive integer d. Halving and quartering are exact, so a product gives
// the correctly rounded quotient of a division; one step needs no division at all.
// Small triangles (the inside-face probe draws millions of them) mostly have these.
POLYVU_INLINE float divide_by_steps(float dz, int32_t d) {
    switch (d) {
    case 1: return dz;
    case 2: return dz * 0.5f;
    case 4: return dz * 0.25f;
    default: return dz / static_cast<float>(d);
    }
}

// trunc(n / d) for a positive d; the small divisors as constants, which the compiler
// divides without a division instruction.
POLYVU_INLINE int32_t divide_rows(int32_t n, int32_t d) {
    switch (d) {
    case 1: return n;
    case 2: return n / 2;
    case 3: return n / 3;
    case 4: return n / 4;
    default: return n / d;
    }
}

POLYVU_INLINE FloatWalker edge_slopes(const ScreenPoint& p, float zp, const ScreenPoint& q, float zq) {
    int32_t dy = q.y - p.y;
    if (dy == 0) return FloatWalker{0, 0.0f};
    return FloatWalker{divide_rows(delta16(p.x, q.x) * 256, dy), divide_by_steps(zq - zp, dy)};
}

POLYVU_INLINE bool span(int y, int x0, int x1, float z0, float z1, uint32_t colour, int width, int height,
                        uint32_t* frame, float* zbuffer, uint32_t* ties) {
    if (y < 0 || y >= height) return false;
    if (x0 == x1) return false;
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(z0, z1);
    }
    if (x0 >= width || x1 <= 0) return false;
    // A span of one pixel never steps its depth.
    const float z_step = x1 - x0 == 1 ? 0.0f : divide_by_steps(z1 - z0, x1 - x0);
    float z = z0;
    if (x0 < 0) {
        z += z_step * static_cast<float>(-x0);
        x0 = 0;
    }
    const int right = std::min(x1, width);
    size_t row = static_cast<size_t>(y) * width;
    uint32_t* frame_row = frame + row;
    float* z_row = zbuffer + row;
    // Whole groups of four from the left take strictly nearer pixels; the last
    // (right - left) mod 4 pixels also take equal depths and mark byte 3.
    const int group_end = x0 + ((right - x0) & ~3);
    int x = x0;
    // A span of one depth (z + 0 keeps the bits of z unless z is -0) tests its groups of
    // four in four lanes: the same stores as one pixel at a time.
    if (z_step == 0.0f && !(std::signbit(z) && !std::signbit(z_step))) {
        const __m128 zz = _mm_set1_ps(z);
        const __m128i c = _mm_set1_epi32(static_cast<int32_t>(colour));
        for (; x < group_end; x += 4) {
            const __m128 old = _mm_loadu_ps(z_row + x);
            const __m128 nearer = _mm_cmplt_ps(zz, old);
            const int mask = _mm_movemask_ps(nearer);
            if (mask == 0) continue;
            __m128i* fp = reinterpret_cast<__m128i*>(frame_row + x);
            if (mask == 15) {
                _mm_storeu_ps(z_row + x, zz);
                _mm_storeu_si128(fp, c);
                continue;
            }
            const __m128i keep = _mm_castps_si128(nearer);
            _mm_storeu_ps(z_row + x, _mm_or_ps(_mm_and_ps(nearer, zz), _mm_andnot_ps(nearer, old)));
            _mm_storeu_si128(
                fp, _mm_or_si128(_mm_and_si128(keep, c), _mm_andnot_si128(keep, _mm_loadu_si128(fp))));
        }
    }
    for (; x < group_end; ++x) {
        if (z < z_row[x]) {
            frame_row[x] = colour;
            z_row[x] = z;
        }
        z += z_step;
    }
    const uint32_t tail_colour = colour | 0xFF000000u;
    for (; x < right; ++x) {
        if (z <= z_row[x]) {
            if (ties && z == z_row[x] && frame_row[x] != tail_colour) ++*ties;
            frame_row[x] = tail_colour;
            z_row[x] = z;
        }
        z += z_step;
    }
    return group_end > x0;
}

// Float depths are summed row by row (a product would round differently), so rows above
// the band [ymin, ymax) are walked without drawing: a row gets the same bits whichever
// band draws it.
POLYVU_INLINE bool walk_rows(int32_t& y, int32_t y_end, FloatWalker& lw, const FloatWalker& ls,
                             FloatWalker& sw, const FloatWalker& ss, uint32_t colour, int width, int height,
                             int ymin, int ymax, uint32_t* frame, float* zbuffer, uint32_t* ties,
                             bool& grouped) {
    // Depth steps of zero leave a depth as it is after one or more sums (but a zero, which
    // the first sum makes +0 unless both are -0), so such rows are stepped over at once.
    if (y < ymin && ls.z == 0.0f && ss.z == 0.0f) {
        const int32_t skip = std::min(y_end, ymin) - y;
        if (skip > 0) {
            const auto summed = [](float z, float step) {
                return z != 0.0f ? z : std::signbit(z) && std::signbit(step) ? -0.0f : 0.0f;
            };
            lw.x = wrap_add(lw.x, wrap_mul(ls.x, skip));
            lw.z = summed(lw.z, ls.z);
            sw.x = wrap_add(sw.x, wrap_mul(ss.x, skip));
            sw.z = summed(sw.z, ss.z);
            y += skip;
        }
    }
    for (; y < y_end; ++y) {
        if (y >= ymax) return false;
        if (y >= ymin)
            grouped |= span(y, lw.x >> 8, sw.x >> 8, lw.z, sw.z, colour, width, height, frame, zbuffer, ties);
        lw.x = wrap_add(lw.x, ls.x);
        lw.z += ls.z;
        sw.x = wrap_add(sw.x, ss.x);
        sw.z += ss.z;
    }
    return true;
}

}  // namespace

bool fill_flat_float_span(int y, int x0, int x1, float z0, float z1, uint32_t colour, int width, int height,
                          uint32_t* frame, float* zbuffer) {
    return span(y, x0, x1, z0, z1, colour, width, height, frame, zbuffer, nullptr);
}

namespace {

POLYVU_INLINE bool flat_float_triangle(const ScreenPoint points[3], const float depths[3], uint32_t colour,
                                       int width, int height, int ymin, int ymax, uint32_t* frame,
                                       float* zbuffer, uint32_t* ties) {
    if (points[0].x < 0 && points[1].x < 0 && points[2].x < 0) return false;
    if (points[0].y < 0 && points[1].y < 0 && points[2].y < 0) return false;
    // A stable order by y, as sort_points_by_y gives, without the call.
    int o[3] = {0, 1, 2};
    if (points[o[0]].y > points[o[1]].y) std::swap(o[0], o[1]);
    if (points[o[1]].y > points[o[2]].y) std::swap(o[1], o[2]);
    if (points[o[0]].y > points[o[1]].y) std::swap(o[0], o[1]);
    const ScreenPoint &pa = points[o[0]], &pb = points[o[1]], &pc = points[o[2]];
    const float za = depths[o[0]], zb = depths[o[1]], zc = depths[o[2]];

    FloatWalker long_walker{wrap_shl(pa.x, 8), za};
    FloatWalker short_walker = long_walker;
    const FloatWalker long_slopes = edge_slopes(pa, za, pc, zc);
    int32_t y = pa.y;
    bool grouped = false;
    if (!walk_rows(y, pb.y, long_walker, long_slopes, short_walker, edge_slopes(pa, za, pb, zb), colour,
                   width, height, ymin, ymax, frame, zbuffer, ties, grouped))
        return grouped;
    short_walker = FloatWalker{wrap_shl(pb.x, 8), zb};
    walk_rows(y, pc.y, long_walker, long_slopes, short_walker, edge_slopes(pb, zb, pc, zc), colour, width,
              height, ymin, ymax, frame, zbuffer, ties, grouped);
    return grouped;
}

}  // namespace

bool fill_flat_float_triangle(const ScreenPoint points[3], const float depths[3], uint32_t colour, int width,
                              int height, uint32_t* frame, float* zbuffer, uint32_t* ties) {
    return flat_float_triangle(points, depths, colour, width, height, 0, height, frame, zbuffer, ties);
}

bool fill_flat_float_triangle_in(const ScreenPoint points[3], const float depths[3], uint32_t colour,
                                 int width, int height, int ymin, int ymax, uint32_t* frame, float* zbuffer,
                                 uint32_t* ties) {
    ymin = std::max(ymin, 0);
    ymax = std::min(ymax, height);
    if (ymin >= ymax) return false;
    return flat_float_triangle(points, depths, colour, width, height, ymin, ymax, frame, zbuffer, ties);
}
