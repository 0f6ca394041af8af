// Flat-coloured triangle with x and depth in 22.10 fixed point.
#include <emmintrin.h>

#include <algorithm>
#include <cstddef>

#include "raster/depth_test_lanes.h"
#include "raster/fillers.h"
#include "raster/fixed_point.h"
#include "raster/triangle_walk.h"

namespace {

struct FlatWalker {
    int32_t x, z;  // 22.10
};

FlatWalker walker_at(const ScreenPoint& p, int16_t depth) {
    return FlatWalker{wrap_shl(p.x, 10), wrap_shl(depth, 10)};
}

// inv = 65536 / dy; slope = (delta * inv) >> 6 on the low 32 bits of the product.
FlatWalker edge_slopes(const ScreenPoint& p, int16_t zp, const ScreenPoint& q, int16_t zq) {
    int32_t dy = q.y - p.y;
    if (dy == 0) return FlatWalker{0, 0};
    int32_t inv = div_65536(dy);
    return FlatWalker{wrap_mul(delta16(p.x, q.x), inv) >> 6, wrap_mul(delta16(zp, zq), inv) >> 6};
}

void advance(FlatWalker& w, const FlatWalker& s, int32_t rows) {
    w.x = wrap_add(w.x, wrap_mul(s.x, rows));
    w.z = wrap_add(w.z, wrap_mul(s.z, rows));
}

struct FlatSpan {
    int left, right;
    int32_t z, z_step;  // 22.10
};

bool setup_span(int y, int x0, int x1, int32_t z0, int32_t z1, int16_t ymin, int16_t ymax, int width,
                FlatSpan& s) {
    if (y < ymin || y >= ymax) return false;
    if (x0 == x1) return false;
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(z0, z1);
    }
    if (x0 >= width || x1 <= 0) return false;
    s.z_step = wrap_sub(z1, z0) / (x1 - x0);
    s.z = z0;
    if (x0 < 0) {
        s.z = wrap_add(s.z, wrap_mul(s.z_step, -x0));
        x0 = 0;
    }
    s.left = x0;
    s.right = std::min(x1, width);
    return true;
}

void draw_pixels_plain(FlatSpan& s, int x, uint32_t colour, uint32_t* frame_row, int32_t* z_row) {
    for (; x < s.right; ++x) {
        if (s.z < z_row[x]) {
            frame_row[x] = colour;
            z_row[x] = s.z;
        }
        s.z = wrap_add(s.z, s.z_step);
    }
}

// Eight pixels from x, depths z (pixels 0..3) and z + z4 (4..7); only the lanes set in
// live_lo / live_hi may draw when Masked.
template <bool Masked>
__attribute__((always_inline)) inline void draw_group8(__m128i* zp, __m128i* fp, __m128i z, __m128i z4,
                                                       __m128i c, __m128i live_lo, __m128i live_hi) {
    const DepthTest8 t = depth_test8<Masked>(zp, z, z4, live_lo, live_hi);
    if (t.mask != 0) store_group8<Masked>(zp, fp, t, z, c, c);
}

// Four pixels a lane group, eight per step while eight remain; the last one to seven run
// as one masked group of eight when eight still fit in the row (the lanes past the span
// rewrite what they read). Nearer the row's end groups of four take over, the last one to
// three masked while four fit; otherwise, and for spans of one or two pixels, the plain
// loop draws them. A group that no pixel passes stores nothing, and one that every pixel
// passes stores without reading the old colours: the same bytes as the masked stores.
__attribute__((noinline)) void draw_pixels_sse(FlatSpan& s, uint32_t colour, uint32_t* frame_row,
                                               int32_t* z_row, int width) {
    int x = s.left;
    const int right = s.right;
    // Spans of one or two pixels go straight to the plain loop.
    const int n = right - x;
    if (n >= 4 || (n >= 3 && x + 4 <= width)) {
        __m128i z = _mm_setr_epi32(s.z, wrap_add(s.z, s.z_step), wrap_add(s.z, wrap_mul(s.z_step, 2)),
                                   wrap_add(s.z, wrap_mul(s.z_step, 3)));
        const __m128i z4 = _mm_set1_epi32(wrap_mul(s.z_step, 4));
        const __m128i c = _mm_set1_epi32(static_cast<int32_t>(colour));
        const __m128i all = _mm_set1_epi32(-1);
        if (right - x >= 8) {
            const __m128i z8 = _mm_add_epi32(z4, z4);
            do {
                draw_group8<false>(reinterpret_cast<__m128i*>(z_row + x),
                                   reinterpret_cast<__m128i*>(frame_row + x), z, z4, c, all, all);
                x += 8;
                z = _mm_add_epi32(z, z8);
            } while (right - x >= 8);
        }
        const __m128i lane_index = _mm_setr_epi32(0, 1, 2, 3);
        if (right - x <= 0) return;
        if (x + 8 <= width) {
            const __m128i remaining = _mm_set1_epi32(right - x);
            draw_group8<true>(reinterpret_cast<__m128i*>(z_row + x),
                              reinterpret_cast<__m128i*>(frame_row + x), z, z4, c,
                              _mm_cmplt_epi32(lane_index, remaining),
                              _mm_cmplt_epi32(_mm_add_epi32(lane_index, _mm_set1_epi32(4)), remaining));
            return;
        }
        for (;;) {
            const int remaining = right - x;
            if (remaining <= 0) return;
            __m128i live = all;
            if (remaining < 4) {
                if (x + 4 > width) break;
                live = _mm_cmplt_epi32(lane_index, _mm_set1_epi32(remaining));
            }
            __m128i* zp = reinterpret_cast<__m128i*>(z_row + x);
            __m128i* fp = reinterpret_cast<__m128i*>(frame_row + x);
            const __m128i old_z = _mm_loadu_si128(zp);
            const __m128i nearer = _mm_and_si128(live, _mm_cmpgt_epi32(old_z, z));
            if (_mm_movemask_epi8(nearer) != 0) store_nearer(zp, fp, nearer, z, old_z, c);
            x += 4;
            z = _mm_add_epi32(z, z4);
        }
        s.z = _mm_cvtsi128_si32(z);
    }
    draw_pixels_plain(s, x, colour, frame_row, z_row);
}

// fill_flat_span, inlined into the triangle walk: spans of one or two pixels stay in the
// caller (the four-lane loop would hand them to the plain loop too).
inline void flat_span(int y, int x0, int x1, int32_t z0, int32_t z1, uint32_t colour,
                      const RasterTarget& target) {
    FlatSpan s;
    if (!setup_span(y, x0, x1, z0, z1, target.ymin, target.ymax, target.width, s)) return;
    size_t row = static_cast<size_t>(y) * target.width;
    if (s.right - s.left <= 2)
        draw_pixels_plain(s, s.left, colour, target.frame + row, target.zbuffer + row);
    else
        draw_pixels_sse(s, colour, target.frame + row, target.zbuffer + row, target.width);
}

// The span of one row between the two edge walkers (their integer parts).
inline void walker_span(int y, const FlatWalker& lw, const FlatWalker& sw, uint32_t colour,
                        const RasterTarget& target) {
    if (y < target.ymin || y >= target.ymax || (lw.x >> 10) == (sw.x >> 10)) return;
    flat_span(y, lw.x >> 10, sw.x >> 10, lw.z, sw.z, colour, target);
}

}  // namespace

void fill_flat_span_plain(int y, int x0, int x1, int32_t z0, int32_t z1, uint32_t colour,
                          const RasterTarget& target) {
    FlatSpan s;
    if (!setup_span(y, x0, x1, z0, z1, target.ymin, target.ymax, target.width, s)) return;
    size_t row = static_cast<size_t>(y) * target.width;
    draw_pixels_plain(s, s.left, colour, target.frame + row, target.zbuffer + row);
}

void fill_flat_span(int y, int x0, int x1, int32_t z0, int32_t z1, uint32_t colour,
                    const RasterTarget& target) {
    FlatSpan s;
    if (!setup_span(y, x0, x1, z0, z1, target.ymin, target.ymax, target.width, s)) return;
    size_t row = static_cast<size_t>(y) * target.width;
    draw_pixels_sse(s, colour, target.frame + row, target.zbuffer + row, target.width);
}

namespace {

void flat_triangle(const ScreenPoint points[3], const int16_t depths[3], uint32_t colour,
                   const RasterTarget& target, bool shortcut) {
    if (!triangle_rows_meet_band(points, target.ymin, target.ymax)) return;
    int o[3];
    sort_points_by_y(points, o);
    const ScreenPoint &pa = points[o[0]], &pb = points[o[1]], &pc = points[o[2]];
    const int16_t za = depths[o[0]], zb = depths[o[1]], zc = depths[o[2]];

    // One row: both walkers start at a, so the row is empty unless b shares it; then its
    // span runs from a to b, as the walk would draw it, without any edge slope.
    if (shortcut && pc.y - pa.y == 1) {
        if (pb.y != pa.y) return;
        walker_span(pa.y, walker_at(pa, za), walker_at(pb, zb), colour, target);
        return;
    }
    // Two rows: the walkers of each row come from the edges that row uses, one step of a
    // slope at most. The top row is empty unless b lies on it (both walkers start at a).
    if (shortcut && pc.y - pa.y == 2) {
        const int32_t y = pa.y;
        const FlatWalker wa = walker_at(pa, za);
        FlatWalker lower_long = wa;
        advance(lower_long, edge_slopes(pa, za, pc, zc), 1);
        if (pb.y == y) {
            const FlatWalker wb = walker_at(pb, zb);
            walker_span(y, wa, wb, colour, target);
            FlatWalker lower_short = wb;
            advance(lower_short, edge_slopes(pb, zb, pc, zc), 1);
            walker_span(y + 1, lower_long, lower_short, colour, target);
        } else if (pb.y == y + 1) {
            walker_span(y + 1, lower_long, walker_at(pb, zb), colour, target);
        } else {
            FlatWalker lower_short = wa;
            advance(lower_short, edge_slopes(pa, za, pb, zb), 1);
            walker_span(y + 1, lower_long, lower_short, colour, target);
        }
        return;
    }
    FlatWalker long_walker = walker_at(pa, za);
    FlatWalker short_walker = long_walker;
    const FlatWalker long_slopes = edge_slopes(pa, za, pc, zc);
    int32_t y = pa.y;
    // The reference walk draws each row through fill_flat_span itself.
    const auto row = [&](int row_y, const FlatWalker& l, const FlatWalker& s) __attribute__((always_inline)) {
        if (shortcut)
            walker_span(row_y, l, s, colour, target);
        else
            fill_flat_span(row_y, l.x >> 10, s.x >> 10, l.z, s.z, colour, target);
    };
    if (!walk_rows(y, pb.y, long_walker, long_slopes, short_walker, edge_slopes(pa, za, pb, zb), target.ymin,
                   target.ymax, row))
        return;
    short_walker = walker_at(pb, zb);
    walk_rows(y, pc.y, long_walker, long_slopes, short_walker, edge_slopes(pb, zb, pc, zc), target.ymin,
              target.ymax, row);
}

}  // namespace

void fill_flat_triangle(const ScreenPoint points[3], const int16_t depths[3], uint32_t colour,
                        const RasterTarget& target) {
    flat_triangle(points, depths, colour, target, true);
}

void fill_flat_triangle_walked(const ScreenPoint points[3], const int16_t depths[3], uint32_t colour,
                               const RasterTarget& target) {
    flat_triangle(points, depths, colour, target, false);
}
