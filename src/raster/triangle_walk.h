// Triangle setup shared by the raster-family fillers: the two edge walkers, in the same
// conventions as the basic fillers (whose point sort and band test they use).
#pragma once

#include <algorithm>
#include <cstdint>

#include "raster/fillers.h"
#include "raster/raster_arithmetic.h"

// The three edges of a sorted triangle with N fixed-point quantities each (index 0 is x).
// top and middle are vertices a and b already shifted to fixed point.
template <int N>
struct TriangleEdges {
    int y_a, y_b, y_c;
    int32_t top[N];
    int32_t middle[N];
    int32_t slope_ac[N];
    int32_t slope_ab[N];
    int32_t slope_bc[N];
};

// Calls row(y, long_walker, short_walker) for the rows y_a <= y < y_c that lie in
// [ymin, ymax). Rows above the band are skipped by advancing the walkers k steps at once
// (k * slope mod 2^32, the same bits as k single steps), so a triangle reaching far off
// the view costs no per-row work there.
template <int N, class Row>
void walk_triangle_rows(const TriangleEdges<N>& e, int ymin, int ymax, Row&& row) {
    const int first = std::max(e.y_a, ymin);
    const int end = std::min(e.y_c, ymax);
    if (first >= end) return;
    int32_t long_walker[N];
    int32_t short_walker[N];
    bool upper = first < e.y_b;
    for (int i = 0; i < N; ++i) {
        long_walker[i] = wrap_add(e.top[i], wrap_mul(first - e.y_a, e.slope_ac[i]));
        short_walker[i] = upper ? wrap_add(e.top[i], wrap_mul(first - e.y_a, e.slope_ab[i]))
                                : wrap_add(e.middle[i], wrap_mul(first - e.y_b, e.slope_bc[i]));
    }
    for (int y = first; y < end; ++y) {
        if (y == e.y_b) {
            // The short walker restarts at vertex b for the lower half.
            upper = false;
            for (int i = 0; i < N; ++i) short_walker[i] = e.middle[i];
        }
        row(y, static_cast<const int32_t*>(long_walker), static_cast<const int32_t*>(short_walker));
        const int32_t* short_slope = upper ? e.slope_ab : e.slope_bc;
        for (int i = 0; i < N; ++i) {
            long_walker[i] = wrap_add(long_walker[i], e.slope_ac[i]);
            short_walker[i] = wrap_add(short_walker[i], short_slope[i]);
        }
    }
}

// One half of a triangle, rows [y, y_end), between a long and a short edge walker of any
// walker type with advance(walker, slopes, rows): span(y, long_walker, short_walker) draws
// row y. Rows above the band [ymin, ymax) are stepped over in one multiplication, which
// equals the row-by-row sums modulo 2^32. y is left at the first row not walked. Returns
// false once no later row can be drawn (the band's last row is passed).
template <class Walker, class Span>
__attribute__((always_inline)) inline bool walk_rows(int32_t& y, int32_t y_end, Walker& long_walker,
                                                     const Walker& long_slopes, Walker& short_walker,
                                                     const Walker& short_slopes, int16_t ymin, int16_t ymax,
                                                     Span&& span) {
    if (y < ymin) {
        const int32_t skip = std::min(y_end, static_cast<int32_t>(ymin)) - y;
        if (skip > 0) {
            advance(long_walker, long_slopes, skip);
            advance(short_walker, short_slopes, skip);
            y += skip;
        }
    }
    const int32_t stop = std::min(y_end, static_cast<int32_t>(ymax));
    for (; y < stop; ++y) {
        span(y, static_cast<const Walker&>(long_walker), static_cast<const Walker&>(short_walker));
        advance(long_walker, long_slopes, 1);
        advance(short_walker, short_slopes, 1);
    }
    if (y < y_end) return false;
    return y < ymax;
}

// The rows of walk_triangle_rows for a triangle whose edges `e` holds only y_a, y_b, y_c,
// top and middle: slopes(from, to, out) fills the slopes of the edge between sorted
// vertices from and to (0 = a, 1 = b, 2 = c) when a row needs them. Tiny triangles need
// few: with one row both walkers start at a, so the row is empty unless b shares it and
// then runs from a to b; with two rows the first is that same row (or empty, when the
// walkers still coincide at a) and the second is one slope step from a, or from b, away.
// Taller triangles fill all three edges and walk. Every row gets the walk's own walkers.
template <int N, class Slopes, class Row>
void draw_triangle_rows(TriangleEdges<N>& e, int ymin, int ymax, Slopes&& slopes, Row&& row) {
    const int rows = e.y_c - e.y_a;
    if (rows > 2) {
        slopes(0, 2, e.slope_ac);
        slopes(0, 1, e.slope_ab);
        slopes(1, 2, e.slope_bc);
        walk_triangle_rows(e, ymin, ymax, row);
        return;
    }
    if (rows <= 0) return;
    const bool first_in_band = e.y_a >= ymin && e.y_a < ymax;
    if (e.y_b == e.y_a && first_in_band)
        row(e.y_a, static_cast<const int32_t*>(e.top), static_cast<const int32_t*>(e.middle));
    const int second = e.y_a + 1;
    if (rows == 1 || second < ymin || second >= ymax) return;
    slopes(0, 2, e.slope_ac);
    int32_t long_walker[N];
    int32_t short_walker[N];
    for (int i = 0; i < N; ++i) long_walker[i] = wrap_add(e.top[i], e.slope_ac[i]);
    if (e.y_b == e.y_a) {
        slopes(1, 2, e.slope_bc);
        for (int i = 0; i < N; ++i) short_walker[i] = wrap_add(e.middle[i], e.slope_bc[i]);
    } else if (e.y_b == second) {
        for (int i = 0; i < N; ++i) short_walker[i] = e.middle[i];
    } else {
        slopes(0, 1, e.slope_ab);
        for (int i = 0; i < N; ++i) short_walker[i] = wrap_add(e.top[i], e.slope_ab[i]);
    }
    row(second, static_cast<const int32_t*>(long_walker), static_cast<const int32_t*>(short_walker));
}

// The two ends of a span (any end type with a 24.8 x) put in order: false when the row is
// outside the band, the span is empty or lies wholly off [0, W).
template <typename End>
__attribute__((always_inline)) inline bool order_span_ends(int y, const End& long_end, const End& short_end,
                                                           int16_t ymin, int16_t ymax, int width,
                                                           const End*& left, const End*& right, int& x_left,
                                                           int& x_right) {
    if (y < ymin || y >= ymax) return false;
    const int x_long = long_end.x >> 8;
    const int x_short = short_end.x >> 8;
    if (x_long == x_short) return false;
    const bool long_is_left = x_long < x_short;
    left = long_is_left ? &long_end : &short_end;
    right = long_is_left ? &short_end : &long_end;
    x_left = long_is_left ? x_long : x_short;
    x_right = long_is_left ? x_short : x_long;
    return x_left < width && x_right > 0;
}
