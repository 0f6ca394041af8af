// Triangle setup shared by the raster-family fillers: the two edge walkers, in the same
// conventions as the basic fillers (whose point sort and band test they use).
#pragma once

#include <algorithm>
#include <cstdint>

#include "raster/raster_arithmetic.h"
#include "render/fillers.h"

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
