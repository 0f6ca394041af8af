// Gouraud triangle: blue, green, red and depth interpolated in 24.8 fixed point along the
// edges and across each span.
#include <emmintrin.h>

#include <algorithm>

#include "raster/depth_test_lanes.h"
#include "raster/fillers.h"
#include "raster/fixed_point.h"
#include "raster/triangle_walk.h"

namespace {

// Attributes of one edge walker, all 24.8: depth, blue, green, red in the order of a
// span's vector lanes, and x.
struct GouraudWalker {
    alignas(16) int32_t v[4];
    int32_t x;
};

// The four attributes are stored as one vector: the walk adds the slopes to them as a
// vector, and a vector read of four separate stores would stall.
GouraudWalker walker_at(const ScreenPoint& p, const VertexColorDepth& c) {
    GouraudWalker w;
    _mm_store_si128(reinterpret_cast<__m128i*>(w.v),
                    _mm_setr_epi32(wrap_shl(c.depth, 8), wrap_shl(static_cast<uint16_t>(c.blue), 8),
                                   wrap_shl(static_cast<uint16_t>(c.green), 8),
                                   wrap_shl(static_cast<uint16_t>(c.red), 8)));
    w.x = wrap_shl(p.x, 8);
    return w;
}

// Lane k of a times s, modulo 2^32 (the low halves of unsigned products are those of the
// signed ones).
inline __m128i mul_lanes(__m128i a, int32_t s) {
    const __m128i m = _mm_set1_epi32(s);
    const __m128i even = _mm_mul_epu32(a, m);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), m);
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}

// Slopes of the edge from (p, c) to (q, d): inv = 32768 / dy, slope = (delta * inv) >> 7.
// |delta| <= 32768 and inv <= 32768, so the product stays within 2^30.
GouraudWalker edge_slopes(const ScreenPoint& p, const VertexColorDepth& c, const ScreenPoint& q,
                          const VertexColorDepth& d) {
    GouraudWalker s;
    int32_t dy = q.y - p.y;
    if (dy == 0) {
        _mm_store_si128(reinterpret_cast<__m128i*>(s.v), _mm_setzero_si128());
        s.x = 0;
        return s;
    }
    int32_t inv = div_32768(dy);
    const __m128i deltas = _mm_setr_epi32(
        delta16(c.depth, d.depth), delta16(static_cast<uint16_t>(c.blue), static_cast<uint16_t>(d.blue)),
        delta16(static_cast<uint16_t>(c.green), static_cast<uint16_t>(d.green)),
        delta16(static_cast<uint16_t>(c.red), static_cast<uint16_t>(d.red)));
    _mm_store_si128(reinterpret_cast<__m128i*>(s.v), _mm_srai_epi32(mul_lanes(deltas, inv), 7));
    s.x = wrap_mul(delta16(p.x, q.x), inv) >> 7;
    return s;
}

__attribute__((always_inline)) inline void advance(GouraudWalker& w, const GouraudWalker& s, int32_t rows) {
    const __m128i slopes = _mm_load_si128(reinterpret_cast<const __m128i*>(s.v));
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(w.v));
    _mm_store_si128(reinterpret_cast<__m128i*>(w.v),
                    _mm_add_epi32(v, rows == 1 ? slopes : mul_lanes(slopes, rows)));
    w.x = wrap_add(w.x, wrap_mul(s.x, rows));
}

// Span setup shared by the two span forms: ordered, clipped ends and per-pixel steps.
struct GouraudSpan {
    int left, right;
    int32_t z, z_step;
    int32_t acc[3], step[3];  // colour accumulators and steps, 8.8
};

__attribute__((always_inline)) inline bool setup_span(int y, int x0, int x1, int32_t z0, int32_t z1,
                                                      const int16_t colour0[3], const int16_t colour1[3],
                                                      int16_t ymin, int16_t ymax, int width, GouraudSpan& s) {
    if (y < ymin || y >= ymax) return false;
    if (x0 == x1) return false;
    const int16_t* cl = colour0;
    const int16_t* cr = colour1;
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(z0, z1);
        std::swap(cl, cr);
    }
    if (x0 >= width || x1 <= 0) return false;
    int32_t inv = div_32768(x1 - x0);
    s.z_step = wrap_mul(wrap_sub(z1, z0), inv) >> 15;
    int16_t colour[3];
    for (int i = 0; i < 3; ++i) {
        s.step[i] = wrap_mul(cr[i] - cl[i], inv) >> 7;
        colour[i] = cl[i];
    }
    s.z = z0;
    if (x0 < 0) {
        int32_t n = -x0;
        s.z = wrap_add(s.z, wrap_mul(s.z_step, n));
        for (int i = 0; i < 3; ++i)
            colour[i] = static_cast<int16_t>(colour[i] + (wrap_mul(s.step[i], n) >> 8));
        x0 = 0;
    }
    for (int i = 0; i < 3; ++i) s.acc[i] = wrap_shl(colour[i], 8);
    s.left = x0;
    s.right = std::min(x1, width);
    return true;
}

__attribute__((always_inline)) inline uint32_t channel(int32_t acc) {
    if (acc < 0) return 255;
    return static_cast<uint32_t>(std::min(255, acc >> 8));
}

__attribute__((always_inline)) inline uint32_t gouraud_pixel(const int32_t acc[3]) {
    return channel(acc[0]) | channel(acc[1]) << 8 | channel(acc[2]) << 16;
}

__attribute__((always_inline)) inline void draw_pixels_plain(GouraudSpan& s, int x, uint32_t* frame_row,
                                                             int32_t* z_row) {
    for (; x < s.right; ++x) {
        if (s.z < z_row[x]) {
            frame_row[x] = gouraud_pixel(s.acc);
            z_row[x] = s.z;
        }
        s.z = wrap_add(s.z, s.z_step);
        for (int i = 0; i < 3; ++i) s.acc[i] = wrap_add(s.acc[i], s.step[i]);
    }
}

// Lane 0 of `first`, lanes 1 to 3 of `rest`.
inline __m128i lane0_from(__m128i first, __m128i rest) {
    return _mm_castps_si128(_mm_move_ss(_mm_castsi128_ps(rest), _mm_castsi128_ps(first)));
}

// Channel bytes of eight pixels (lanes 0..3 in lo, 4..7 in hi) by a logical shift and two
// saturating packs: a negative accumulator shifts to a huge value and saturates to 255, as
// the plain channel rule says. The packs of eight pixels fill whole registers, so the two
// groups of four share them.
__attribute__((always_inline)) inline void pack_pixels8(__m128i b_lo, __m128i b_hi, __m128i g_lo,
                                                        __m128i g_hi, __m128i r_lo, __m128i r_hi, __m128i& lo,
                                                        __m128i& hi) {
    const __m128i b = _mm_packs_epi32(_mm_srli_epi32(b_lo, 8), _mm_srli_epi32(b_hi, 8));
    const __m128i g = _mm_packs_epi32(_mm_srli_epi32(g_lo, 8), _mm_srli_epi32(g_hi, 8));
    const __m128i r = _mm_packs_epi32(_mm_srli_epi32(r_lo, 8), _mm_srli_epi32(r_hi, 8));
    const __m128i br = _mm_packus_epi16(b, r);                    // b0..b7 r0..r7
    const __m128i g0 = _mm_packus_epi16(g, _mm_setzero_si128());  // g0..g7 0..0
    const __m128i bg = _mm_unpacklo_epi8(br, g0);                 // b g per pixel
    const __m128i r0 = _mm_unpackhi_epi8(br, g0);                 // r 0 per pixel
    lo = _mm_unpacklo_epi16(bg, r0);
    hi = _mm_unpackhi_epi16(bg, r0);
}

// The same rule for four pixels.
__attribute__((always_inline)) inline __m128i pack_pixels4(__m128i b, __m128i g, __m128i r) {
    const __m128i bg = _mm_packs_epi32(_mm_srli_epi32(b, 8), _mm_srli_epi32(g, 8));
    const __m128i r0 = _mm_packs_epi32(_mm_srli_epi32(r, 8), _mm_setzero_si128());
    // bytes b0..b3 g0..g3 r0..r3 0000, interleaved twice into b g r 0 per pixel
    __m128i bytes = _mm_packus_epi16(bg, r0);
    bytes = _mm_unpacklo_epi8(bytes, _mm_srli_si128(bytes, 8));
    return _mm_unpacklo_epi8(bytes, _mm_srli_si128(bytes, 8));
}

// Eight pixels from x: depths z (pixels 0..3) and z + z4 (4..7), colours likewise. Only
// the lanes set in live_lo / live_hi may draw when Masked.
template <bool Masked>
__attribute__((always_inline)) inline void draw_group8(__m128i* zp, __m128i* fp, __m128i z, __m128i b,
                                                       __m128i g, __m128i r, __m128i z4, __m128i b4,
                                                       __m128i g4, __m128i r4, __m128i live_lo,
                                                       __m128i live_hi) {
    const DepthTest8 t = depth_test8<Masked>(zp, z, z4, live_lo, live_hi);
    if (t.mask == 0) return;
    __m128i lo, hi;
    pack_pixels8(b, _mm_add_epi32(b, b4), g, _mm_add_epi32(g, g4), r, _mm_add_epi32(r, r4), lo, hi);
    store_group8<Masked>(zp, fp, t, z, lo, hi);
}

// Four-lane form: the lanes hold consecutive pixels, so every value equals the plain
// routine's running sum. Eight pixels are drawn per step while eight remain; the last one
// to seven run as one masked group of eight when eight pixels still fit in the row (the
// lanes past the span rewrite what they read). Nearer the row's end groups of four take
// over, the last one to three masked while four fit, and otherwise the plain loop
// finishes the span. The depth test comes first: a group that no pixel passes stores
// nothing and packs no colour, and one that every pixel passes stores without reading the
// old colours. Either way the buffers get the bytes the masked stores give.
__attribute__((noinline)) void draw_pixels_sse(__m128i start, __m128i step, int x, int right,
                                               uint32_t* frame_row, int32_t* z_row, int width) {
    const int n = right - x;
    if (n >= 4 || (n >= 3 && x + 4 <= width)) {
        // The values of pixels x .. x + 3, one attribute per register: start plus 0 to 3
        // steps, transposed.
        const __m128i p1 = _mm_add_epi32(start, step), p2 = _mm_add_epi32(p1, step);
        const __m128i p3 = _mm_add_epi32(p2, step);
        const __m128i zb01 = _mm_unpacklo_epi32(start, p1), zb23 = _mm_unpacklo_epi32(p2, p3);
        const __m128i gr01 = _mm_unpackhi_epi32(start, p1), gr23 = _mm_unpackhi_epi32(p2, p3);
        __m128i z = _mm_unpacklo_epi64(zb01, zb23);
        __m128i b = _mm_unpackhi_epi64(zb01, zb23);
        __m128i g = _mm_unpacklo_epi64(gr01, gr23);
        __m128i r = _mm_unpackhi_epi64(gr01, gr23);
        const __m128i step4 = _mm_slli_epi32(step, 2);
        const __m128i z4 = _mm_shuffle_epi32(step4, _MM_SHUFFLE(0, 0, 0, 0));
        const __m128i b4 = _mm_shuffle_epi32(step4, _MM_SHUFFLE(1, 1, 1, 1));
        const __m128i g4 = _mm_shuffle_epi32(step4, _MM_SHUFFLE(2, 2, 2, 2));
        const __m128i r4 = _mm_shuffle_epi32(step4, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i all = _mm_set1_epi32(-1);
        if (right - x >= 8) {
            const __m128i z8 = _mm_add_epi32(z4, z4), b8 = _mm_add_epi32(b4, b4);
            const __m128i g8 = _mm_add_epi32(g4, g4), r8 = _mm_add_epi32(r4, r4);
            do {
                draw_group8<false>(reinterpret_cast<__m128i*>(z_row + x),
                                   reinterpret_cast<__m128i*>(frame_row + x), z, b, g, r, z4, b4, g4, r4, all,
                                   all);
                x += 8;
                z = _mm_add_epi32(z, z8);
                b = _mm_add_epi32(b, b8);
                g = _mm_add_epi32(g, g8);
                r = _mm_add_epi32(r, r8);
            } while (right - x >= 8);
        }
        const __m128i lane_index = _mm_setr_epi32(0, 1, 2, 3);
        if (right - x <= 0) return;
        if (x + 8 <= width) {
            const __m128i remaining = _mm_set1_epi32(right - x);
            draw_group8<true>(reinterpret_cast<__m128i*>(z_row + x),
                              reinterpret_cast<__m128i*>(frame_row + x), z, b, g, r, z4, b4, g4, r4,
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
            if (_mm_movemask_epi8(nearer) != 0) store_nearer(zp, fp, nearer, z, old_z, pack_pixels4(b, g, r));
            x += 4;
            z = _mm_add_epi32(z, z4);
            b = _mm_add_epi32(b, b4);
            g = _mm_add_epi32(g, g4);
            r = _mm_add_epi32(r, r4);
        }
        start = _mm_setr_epi32(_mm_cvtsi128_si32(z), _mm_cvtsi128_si32(b), _mm_cvtsi128_si32(g),
                               _mm_cvtsi128_si32(r));
    }
    alignas(16) int32_t at[4], steps[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), start);
    _mm_store_si128(reinterpret_cast<__m128i*>(steps), step);
    GouraudSpan s{x, right, at[0], steps[0], {at[1], at[2], at[3]}, {steps[1], steps[2], steps[3]}};
    draw_pixels_plain(s, x, frame_row, z_row);
}

// Spans of three or more pixels: the set-up of setup_span on the four attributes at once,
// lanes (depth, blue, green, red), then the four-lane loop. `left` and `right` hold each
// end's depth and its 16-bit colours.
__attribute__((always_inline)) inline void gouraud_span_wide(int y, int x0, int x1, __m128i left,
                                                             __m128i right, const RasterTarget& target) {
    if (y < target.ymin || y >= target.ymax) return;
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(left, right);
    }
    if (x0 >= target.width || x1 <= 0) return;
    const __m128i product = mul_lanes(_mm_sub_epi32(right, left), div_32768(x1 - x0));
    const __m128i step = lane0_from(_mm_srai_epi32(product, 15), _mm_srai_epi32(product, 7));
    __m128i start = lane0_from(left, _mm_slli_epi32(left, 8));
    if (x0 < 0) {
        // Depth plus -x0 steps; each colour moves by the integer part of its steps and is
        // kept to 16 bits before it becomes an 8.8 accumulator again.
        const __m128i skipped = mul_lanes(step, -x0);
        const __m128i colour = _mm_add_epi32(left, _mm_srai_epi32(skipped, 8));
        start = lane0_from(_mm_add_epi32(left, skipped), _mm_srai_epi32(_mm_slli_epi32(colour, 16), 8));
        x0 = 0;
    }
    const size_t row = static_cast<size_t>(y) * target.width;
    draw_pixels_sse(start, step, x0, std::min(x1, target.width), target.frame + row, target.zbuffer + row,
                    target.width);
}

// fill_gouraud_span, inlined into the triangle walk: spans of one or two pixels stay in the
// caller with the scalar set-up, longer ones take the vector set-up and the four-lane loop.
__attribute__((always_inline)) inline void gouraud_span(int y, int x0, int x1, int32_t z0, int32_t z1,
                                                        const int16_t colour0[3], const int16_t colour1[3],
                                                        const RasterTarget& target) {
    // A span of one pixel draws its left end's depth and colour: its steps are never taken,
    // and most spans of a dense mesh are one pixel wide.
    if (x1 - x0 == 1 || x0 - x1 == 1) {
        if (y < target.ymin || y >= target.ymax) return;
        const bool right_to_left = x0 > x1;
        const int x = right_to_left ? x1 : x0;
        if (x < 0 || x >= target.width) return;
        const int16_t* c = right_to_left ? colour1 : colour0;
        const int32_t z = right_to_left ? z1 : z0;
        const size_t at = static_cast<size_t>(y) * target.width + x;
        if (z < target.zbuffer[at]) {
            const int32_t acc[3] = {wrap_shl(c[0], 8), wrap_shl(c[1], 8), wrap_shl(c[2], 8)};
            target.frame[at] = gouraud_pixel(acc);
            target.zbuffer[at] = z;
        }
        return;
    }
    if (x1 - x0 > 2 || x0 - x1 > 2) {
        gouraud_span_wide(y, x0, x1, _mm_setr_epi32(z0, colour0[0], colour0[1], colour0[2]),
                          _mm_setr_epi32(z1, colour1[0], colour1[1], colour1[2]), target);
        return;
    }
    GouraudSpan s;
    if (!setup_span(y, x0, x1, z0, z1, colour0, colour1, target.ymin, target.ymax, target.width, s)) return;
    size_t row = static_cast<size_t>(y) * target.width;
    draw_pixels_plain(s, s.left, target.frame + row, target.zbuffer + row);
}

// A walker's depth and its colours cut to 16 bits (walker >> 8), as a span end.
inline __m128i span_end(const GouraudWalker& w) {
    const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(w.v));
    return lane0_from(v, _mm_srai_epi32(_mm_slli_epi32(_mm_srai_epi32(v, 8), 16), 16));
}

// The span of one row between the two edge walkers (their integer parts).
__attribute__((always_inline)) inline void walker_span(int y, const GouraudWalker& lw,
                                                       const GouraudWalker& sw, const RasterTarget& target) {
    const int x0 = lw.x >> 8, x1 = sw.x >> 8;
    if (y < target.ymin || y >= target.ymax || x0 == x1) return;
    if (x1 - x0 > 2 || x0 - x1 > 2) {
        gouraud_span_wide(y, x0, x1, span_end(lw), span_end(sw), target);
        return;
    }
    const int16_t c0[3] = {static_cast<int16_t>(lw.v[1] >> 8), static_cast<int16_t>(lw.v[2] >> 8),
                           static_cast<int16_t>(lw.v[3] >> 8)};
    const int16_t c1[3] = {static_cast<int16_t>(sw.v[1] >> 8), static_cast<int16_t>(sw.v[2] >> 8),
                           static_cast<int16_t>(sw.v[3] >> 8)};
    gouraud_span(y, x0, x1, lw.v[0], sw.v[0], c0, c1, target);
}

}  // namespace

void fill_gouraud_span_plain(int y, int x0, int x1, int32_t z0, int32_t z1, const int16_t colour0[3],
                             const int16_t colour1[3], const RasterTarget& target) {
    GouraudSpan s;
    if (!setup_span(y, x0, x1, z0, z1, colour0, colour1, target.ymin, target.ymax, target.width, s)) return;
    size_t row = static_cast<size_t>(y) * target.width;
    draw_pixels_plain(s, s.left, target.frame + row, target.zbuffer + row);
}

void fill_gouraud_span(int y, int x0, int x1, int32_t z0, int32_t z1, const int16_t colour0[3],
                       const int16_t colour1[3], const RasterTarget& target) {
    gouraud_span(y, x0, x1, z0, z1, colour0, colour1, target);
}

namespace {

// `meets_band`: the caller already knows the triangle's rows meet the band.
__attribute__((always_inline)) inline void gouraud_triangle(const ScreenPoint points[3],
                                                            const VertexColorDepth vertices[3],
                                                            const RasterTarget& target, bool shortcut,
                                                            bool meets_band = false) {
    if (!meets_band && !triangle_rows_meet_band(points, target.ymin, target.ymax)) return;
    int o[3];
    sort_points_by_y(points, o);
    const ScreenPoint &pa = points[o[0]], &pb = points[o[1]], &pc = points[o[2]];
    const VertexColorDepth &ca = vertices[o[0]], &cb = vertices[o[1]], &cc = vertices[o[2]];

    // One row: both walkers start at a, so the row is empty unless b shares it; then its
    // span runs from a to b, as the walk would draw it, without any edge slope.
    if (shortcut && pc.y - pa.y == 1) {
        if (pb.y != pa.y) return;
        walker_span(pa.y, walker_at(pa, ca), walker_at(pb, cb), target);
        return;
    }
    // Two rows: the walkers of each row come from the edges that row uses, one step of a
    // slope at most. The top row is empty unless b lies on it (both walkers start at a).
    if (shortcut && pc.y - pa.y == 2) {
        const int32_t y = pa.y;
        const GouraudWalker wa = walker_at(pa, ca);
        GouraudWalker lower_long = wa;
        advance(lower_long, edge_slopes(pa, ca, pc, cc), 1);
        if (pb.y == y) {
            const GouraudWalker wb = walker_at(pb, cb);
            walker_span(y, wa, wb, target);
            GouraudWalker lower_short = wb;
            advance(lower_short, edge_slopes(pb, cb, pc, cc), 1);
            walker_span(y + 1, lower_long, lower_short, target);
        } else if (pb.y == y + 1) {
            walker_span(y + 1, lower_long, walker_at(pb, cb), target);
        } else {
            GouraudWalker lower_short = wa;
            advance(lower_short, edge_slopes(pa, ca, pb, cb), 1);
            walker_span(y + 1, lower_long, lower_short, target);
        }
        return;
    }
    // Three rows: row k's walkers are a (or b) plus k (or k - b's row) steps of their slopes,
    // the sums the walk makes modulo 2^32. The top row is empty unless b lies on it.
    if (shortcut && pc.y - pa.y == 3) {
        const int32_t y = pa.y;
        const GouraudWalker wa = walker_at(pa, ca);
        const GouraudWalker long_slopes = edge_slopes(pa, ca, pc, cc);
        GouraudWalker long1 = wa, long2 = wa;
        advance(long1, long_slopes, 1);
        advance(long2, long_slopes, 2);
        if (pb.y == y) {
            const GouraudWalker wb = walker_at(pb, cb);
            const GouraudWalker short_slopes = edge_slopes(pb, cb, pc, cc);
            GouraudWalker short1 = wb, short2 = wb;
            advance(short1, short_slopes, 1);
            advance(short2, short_slopes, 2);
            walker_span(y, wa, wb, target);
            walker_span(y + 1, long1, short1, target);
            walker_span(y + 2, long2, short2, target);
        } else if (pb.y == y + 1) {
            const GouraudWalker wb = walker_at(pb, cb);
            GouraudWalker short2 = wb;
            advance(short2, edge_slopes(pb, cb, pc, cc), 1);
            walker_span(y + 1, long1, wb, target);
            walker_span(y + 2, long2, short2, target);
        } else {
            const GouraudWalker upper_slopes = edge_slopes(pa, ca, pb, cb);
            GouraudWalker short1 = wa;
            advance(short1, upper_slopes, 1);
            walker_span(y + 1, long1, short1, target);
            if (pb.y == y + 2) {
                walker_span(y + 2, long2, walker_at(pb, cb), target);
            } else {
                GouraudWalker short2 = wa;
                advance(short2, upper_slopes, 2);
                walker_span(y + 2, long2, short2, target);
            }
        }
        return;
    }
    GouraudWalker long_walker = walker_at(pa, ca);
    GouraudWalker short_walker = long_walker;
    const GouraudWalker long_slopes = edge_slopes(pa, ca, pc, cc);
    int32_t y = pa.y;
    // The reference walk draws each row through fill_gouraud_span itself.
    const auto row = [&](int row_y, const GouraudWalker& l, const GouraudWalker& s)
        __attribute__((always_inline)) {
        if (shortcut) {
            walker_span(row_y, l, s, target);
            return;
        }
        const int16_t c0[3] = {static_cast<int16_t>(l.v[1] >> 8), static_cast<int16_t>(l.v[2] >> 8),
                               static_cast<int16_t>(l.v[3] >> 8)};
        const int16_t c1[3] = {static_cast<int16_t>(s.v[1] >> 8), static_cast<int16_t>(s.v[2] >> 8),
                               static_cast<int16_t>(s.v[3] >> 8)};
        fill_gouraud_span(row_y, l.x >> 8, s.x >> 8, l.v[0], s.v[0], c0, c1, target);
    };
    if (!walk_rows(y, pb.y, long_walker, long_slopes, short_walker, edge_slopes(pa, ca, pb, cb), target.ymin,
                   target.ymax, row))
        return;
    short_walker = walker_at(pb, cb);
    walk_rows(y, pc.y, long_walker, long_slopes, short_walker, edge_slopes(pb, cb, pc, cc), target.ymin,
              target.ymax, row);
}

}  // namespace

void fill_gouraud_triangle(const ScreenPoint points[3], const VertexColorDepth vertices[3],
                           const RasterTarget& target) {
    gouraud_triangle(points, vertices, target, true);
}

void fill_gouraud_triangle_walked(const ScreenPoint points[3], const VertexColorDepth vertices[3],
                                  const RasterTarget& target) {
    gouraud_triangle(points, vertices, target, false);
}

void fill_gouraud_face_list(const uint32_t* list, size_t count, const Face* faces,
                            const GouraudVertex* vertices, const RasterTarget& target) {
    // A copy of our own: the pixel stores could alias the caller's target, which would
    // reload its fields after every store.
    const RasterTarget own = target;
    for (size_t i = 0; i < count; ++i) {
        const Face& face = faces[list[i]];
        const GouraudVertex &a = vertices[face.a], &b = vertices[face.b], &c = vertices[face.c];
        const ScreenPoint points[3] = {a.point, b.point, c.point};
        const VertexColorDepth colours[3] = {a.colour, b.colour, c.colour};
        gouraud_triangle(points, colours, own, true, true);
    }
}
