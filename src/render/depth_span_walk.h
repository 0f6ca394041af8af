// The span walk of the float setup (raster/float_triangle_setup.h, RowZero::skipped) for the
// passes that need a pixel's depth or only whether it is covered: the same rows, spans and
// depth bits as walk_float_rows and float_span_setup, without the normal and texture
// slopes those passes never read.
//
// The x walk of the float setup is integer 22.10 arithmetic of the screen points; the depth
// is lane 0 of its Q vector, and every lane operation is the same IEEE operation on one
// float, so the scalar depth walk here gives each pixel the bits the lit fillers compute.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "raster/fillers.h"
#include "raster/float_fillers.h"
#include "raster/layer_cap.h"

// One span of a row: pixels start <= x < end of the band; the depth of pixel x is
// z_left + z_step * float(x - x_left) (x_left the span's unclipped left end).
struct DepthSpan {
    int32_t y, x_left, start, end;
    float z_left, z_step;
};

// span(DepthSpan) for every row that draws pixels of `band`, rows top to bottom. Rows
// outside the band, row 0 and spans of zero width draw nothing, as do spans whose pixels
// the band's layer limit has all closed. `depths` may be null when only coverage counts
// (every depth is then 0).
template <class Span>
void walk_depth_spans(const ScreenPoint points[3], const float* depths, const Quadrant& band, Span&& span) {
    int order[3];
    sort_points_by_y(points, order);
    const ScreenPoint a = points[order[0]], b = points[order[1]], c = points[order[2]];
    const int32_t min_x = std::min({int32_t(a.x), int32_t(b.x), int32_t(c.x)});
    const int32_t max_x = std::max({int32_t(a.x), int32_t(b.x), int32_t(c.x)});
    if (c.y <= band.ymin || a.y >= band.ymax || max_x <= band.xmin || min_x >= band.xmax) return;
    const float za = depths ? depths[order[0]] : 0.0f, zb = depths ? depths[order[1]] : 0.0f,
                zc = depths ? depths[order[2]] : 0.0f;
    struct Walker {
        int32_t x;  // 22.10
        float z;
    };
    auto slopes = [](ScreenPoint p, float zp, ScreenPoint r, float zr) {
        const int32_t dy = r.y - p.y;
        if (dy == 0) return Walker{0, 0.0f};
        return Walker{((r.x - p.x) * 1024) / dy, (zr - zp) / static_cast<float>(dy)};
    };
    const Walker long_slope = slopes(a, za, c, zc), upper_slope = slopes(a, za, b, zb),
                 lower_slope = slopes(b, zb, c, zc);
    auto row = [&](int32_t y, const Walker& left, const Walker& right) {
        if (y < band.ymin || y <= 0) return;
        int32_t x0 = left.x >> 10, x1 = right.x >> 10;
        float z0 = left.z, z1 = right.z;
        if (x0 == x1) return;
        if (x0 > x1) {
            std::swap(x0, x1);
            std::swap(z0, z1);
        }
        if (x0 >= band.xmax || x1 <= band.xmin) return;
        const int32_t start = x0 < band.xmin ? band.xmin : x0;
        const int32_t end = x1 > band.xmax ? band.xmax : x1;
        if (band.layers && next_open_pixel(*band.layers, y, start, end) == end) return;
        span(DepthSpan{y, x0, start, end, z0, (z1 - z0) / static_cast<float>(x1 - x0)});
    };
    auto advance = [](Walker& walk, const Walker& slope) {
        walk.x += slope.x;
        walk.z = walk.z + slope.z;
    };
    Walker long_walk{a.x * 1024, za}, short_walk{a.x * 1024, za};
    int32_t y = a.y;
    for (; y < b.y && y < band.ymax; ++y) {
        row(y, long_walk, short_walk);
        advance(long_walk, long_slope);
        advance(short_walk, upper_slope);
    }
    short_walk = Walker{b.x * 1024, zb};
    for (; y < c.y && y < band.ymax; ++y) {
        row(y, long_walk, short_walk);
        advance(long_walk, long_slope);
        advance(short_walk, lower_slope);
    }
}
