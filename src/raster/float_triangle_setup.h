// The triangle setup and span frame shared by the per-pixel lit fillers (models 15 to 21)
// and the depth passes of models 17 to 20, written once over the lane type of
// float_lanes.h.
//
// Per vertex two four-lane attribute vectors are walked: N = (nx, ny, nz, 0), the view
// normal, and Q = (z, u, v, 0), the float depth and texture coordinates. x walks in 22.10
// fixed point with slope trunc(dx * 1024 / dy); N and Q with slope delta / dy (or delta
// times the reciprocal of dy for the fur member). Rows y_a <= y < y_c; the short walker
// follows a->b and restarts at b for b->c. A span covers x_L <= x < x_R clipped to the
// band's columns; its steps come from the unclipped width.
//
// A pixel's attributes are evaluated as L + step * (x - x_L) rather than by repeated
// addition, and the walkers always start at vertex a, so a pixel gets the same bits
// whichever band or quadrant draws it: splitting a frame over workers never changes it.
// For the same reason a face is skipped only when its bounding box misses the band; a
// face that crosses a quadrant without a vertex inside it is still drawn there.
#pragma once

#include <cstdint>
#include <type_traits>

#include "geometry/mesh_elements.h"
#include "raster/fillers.h"
#include "raster/float_fillers.h"
#include "raster/float_lanes.h"
#include "raster/pixel_group.h"

// One vertex of a float-family triangle.
template <class V>
struct FloatVertex {
    int32_t x, y;
    V n;  // (nx, ny, nz, 0)
    V q;  // (z, u, v, 0)
};

// How float slopes are formed: by division (models 15 to 20) or by multiplying with the
// reciprocal (the fur member). The reciprocal is computed exactly, so it is deterministic
// and well within the estimate's error.
enum class SlopeForm { divide, reciprocal };

template <class V, SlopeForm form>
inline V float_slope(V delta, int32_t d) {
    if (form == SlopeForm::divide) return delta / lanes_splat<V>(static_cast<float>(d));
    return delta * lanes_splat<V>(1.0f / static_cast<float>(d));
}

// Rows skipped besides those outside [band.ymin, band.ymax): model 19 and the depth passes
// never draw row 0.
enum class RowZero { drawn, skipped };

// One row of the span frame: orders the two ends, clips them to the band's columns and calls
// pixel(x, y, n, q) for x_L <= x < x_R. Rows outside the band (and row 0 when skipped)
// draw nothing, as does a span of zero width.
template <class V, SlopeForm form, RowZero row_zero, class Pixel>
inline void walk_float_span(int32_t y, int32_t x0, V n0, V q0, int32_t x1, V n1, V q1, const Quadrant& band,
                            Pixel&& pixel) {
    if (y < band.ymin || y >= band.ymax) return;
    if (row_zero == RowZero::skipped && y <= 0) return;
    if (x0 == x1) return;
    if (x0 > x1) {
        int32_t tx = x0;
        x0 = x1;
        x1 = tx;
        V t = n0;
        n0 = n1;
        n1 = t;
        t = q0;
        q0 = q1;
        q1 = t;
    }
    if (x0 >= band.xmax || x1 <= band.xmin) return;
    const int32_t start = x0 < band.xmin ? band.xmin : x0;
    const int32_t end = x1 > band.xmax ? band.xmax : x1;
    if (band.layers && next_open_pixel(*band.layers, y, start, end) == end) return;
    const int32_t dx = x1 - x0;
    const V step_n = float_slope<V, form>(n1 - n0, dx);
    const V step_q = float_slope<V, form>(q1 - q0, dx);
    const V one = lanes_splat<V>(1.0f);
    auto draw = [&](int32_t from, int32_t to) {
        V offset = lanes_splat<V>(static_cast<float>(from - x0));
        for (int32_t x = from; x < to; ++x) {
            pixel(x, y, n0 + step_n * offset, q0 + step_q * offset);
            offset = offset + one;
        }
    };
    if (band.layers)
        for_each_open_run(*band.layers, y, start, end, 1, draw);
    else
        draw(start, end);
}

// Walks the rows of a triangle: row(y, x_long, n_long, q_long, x_short, n_short, q_short)
// for every row y_a <= y < min(y_c, band.ymax), x in whole pixels. A face whose bounding
// box misses the band is skipped.
template <class V, SlopeForm form, class Row>
void walk_float_rows(const FloatVertex<V> input[3], const Quadrant& band, Row&& row) {
    ScreenPoint points[3];
    for (int i = 0; i < 3; ++i)
        points[i] = make_screen_point(static_cast<int16_t>(input[i].x), static_cast<int16_t>(input[i].y));
    int order[3];
    sort_points_by_y(points, order);
    const FloatVertex<V>& a = input[order[0]];
    const FloatVertex<V>& b = input[order[1]];
    const FloatVertex<V>& c = input[order[2]];

    int32_t min_x = a.x, max_x = a.x;
    if (b.x < min_x) min_x = b.x;
    if (c.x < min_x) min_x = c.x;
    if (b.x > max_x) max_x = b.x;
    if (c.x > max_x) max_x = c.x;
    if (c.y <= band.ymin || a.y >= band.ymax || max_x <= band.xmin || min_x >= band.xmax) return;

    struct Walker {
        int32_t x;  // 22.10
        V n, q;
    };
    auto slopes = [](const FloatVertex<V>& p, const FloatVertex<V>& r) {
        int32_t dy = r.y - p.y;
        if (dy == 0) return Walker{0, lanes_splat<V>(0.0f), lanes_splat<V>(0.0f)};
        return Walker{((r.x - p.x) * 1024) / dy, float_slope<V, form>(r.n - p.n, dy),
                      float_slope<V, form>(r.q - p.q, dy)};
    };
    auto advance = [](Walker& walk, const Walker& slope) {
        walk.x += slope.x;
        walk.n = walk.n + slope.n;
        walk.q = walk.q + slope.q;
    };
    const Walker long_slope = slopes(a, c);
    const Walker upper_slope = slopes(a, b);
    const Walker lower_slope = slopes(b, c);
    Walker long_walk{a.x * 1024, a.n, a.q};
    Walker short_walk{a.x * 1024, a.n, a.q};

    int32_t y = a.y;
    for (; y < b.y && y < band.ymax; ++y) {
        row(y, long_walk.x >> 10, long_walk.n, long_walk.q, short_walk.x >> 10, short_walk.n, short_walk.q);
        advance(long_walk, long_slope);
        advance(short_walk, upper_slope);
    }
    short_walk = Walker{b.x * 1024, b.n, b.q};
    for (; y < c.y && y < band.ymax; ++y) {
        row(y, long_walk.x >> 10, long_walk.n, long_walk.q, short_walk.x >> 10, short_walk.n, short_walk.q);
        advance(long_walk, long_slope);
        advance(short_walk, lower_slope);
    }
}

// Walks the triangle and calls pixel(x, y, n, q) for every covered pixel of the band, rows
// top to bottom, each row left to right. n is the interpolated (not renormalized) normal.
template <class V, SlopeForm form, RowZero row_zero, class Pixel>
void walk_float_triangle(const FloatVertex<V> input[3], const Quadrant& band, Pixel&& pixel) {
    walk_float_rows<V, form>(input, band, [&](int32_t y, int32_t x0, V n0, V q0, int32_t x1, V n1, V q1) {
        walk_float_span<V, form, row_zero>(y, x0, n0, q0, x1, n1, q1, band, pixel);
    });
}

// The span frame in the form the pixel groups use: orders and clips the two ends exactly as
// walk_float_span does and fills `span`; false when the row draws nothing.
template <class V, SlopeForm form, RowZero row_zero>
inline bool float_span_setup(int32_t y, int32_t x0, V n0, V q0, int32_t x1, V n1, V q1, const Quadrant& band,
                             SpanSetup& span) {
    if (y < band.ymin || y >= band.ymax) return false;
    if (row_zero == RowZero::skipped && y <= 0) return false;
    if (x0 == x1) return false;
    if (x0 > x1) {
        int32_t tx = x0;
        x0 = x1;
        x1 = tx;
        V t = n0;
        n0 = n1;
        n1 = t;
        t = q0;
        q0 = q1;
        q1 = t;
    }
    if (x0 >= band.xmax || x1 <= band.xmin) return false;
    span.start = x0 < band.xmin ? band.xmin : x0;
    span.end = x1 > band.xmax ? band.xmax : x1;
    // A span whose pixels have all taken their fragments draws nothing.
    if (band.layers && next_open_pixel(*band.layers, y, span.start, span.end) == span.end) return false;
    const int32_t dx = x1 - x0;
    const V step_n = float_slope<V, form>(n1 - n0, dx);
    const V step_q = float_slope<V, form>(q1 - q0, dx);
    span.y = y;
    span.x0 = x0;
    span.layers = band.layers;
    span.base[0] = lanes_get<0>(n0);
    span.base[1] = lanes_get<1>(n0);
    span.base[2] = lanes_get<2>(n0);
    span.base[3] = lanes_get<0>(q0);
    span.base[4] = lanes_get<1>(q0);
    span.base[5] = lanes_get<2>(q0);
    span.step[0] = lanes_get<0>(step_n);
    span.step[1] = lanes_get<1>(step_n);
    span.step[2] = lanes_get<2>(step_n);
    span.step[3] = lanes_get<0>(step_q);
    span.step[4] = lanes_get<1>(step_q);
    span.step[5] = lanes_get<2>(step_q);
    return true;
}

// Walks the triangle and shades it in pixel groups: shader(i, GroupAttributes<T>, count)
// with T = GroupOf<V>::type, four pixels at once for Sse4, one for the plain twin. The
// pixels and their bits are those of walk_float_triangle.
template <class V, SlopeForm form, RowZero row_zero, class Shader>
void shade_float_triangle(const FloatVertex<V> input[3], const Quadrant& band, int width, Shader&& shader) {
    using T = typename GroupOf<V>::type;
    walk_float_rows<V, form>(input, band, [&](int32_t y, int32_t x0, V n0, V q0, int32_t x1, V n1, V q1) {
        SpanSetup span;
        if (float_span_setup<V, form, row_zero>(y, x0, n0, q0, x1, n1, q1, band, span))
            shade_span_groups<T, GroupOf<V>::width>(span, width, shader);
    });
}

// True when no pixel of the face can lie in the band (its bounding box misses it); lets a
// filler skip its per-face set-up.
inline bool face_misses_band(const ScreenPoint points[3], const Quadrant& band) {
    int32_t min_x = points[0].x, max_x = points[0].x, min_y = points[0].y, max_y = points[0].y;
    for (int i = 1; i < 3; ++i) {
        if (points[i].x < min_x) min_x = points[i].x;
        if (points[i].x > max_x) max_x = points[i].x;
        if (points[i].y < min_y) min_y = points[i].y;
        if (points[i].y > max_y) max_y = points[i].y;
    }
    return max_y <= band.ymin || min_y >= band.ymax || max_x <= band.xmin || min_x >= band.xmax;
}

// Loads the three vertices of a face: points, normals (lane 3 cleared), depths and, when
// given, texture coordinates as floats.
template <class V>
inline void load_float_vertices(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                                const TexCoord* tex, FloatVertex<V> out[3]) {
    for (int i = 0; i < 3; ++i) {
        out[i].x = points[i].x;
        out[i].y = points[i].y;
        out[i].n = normals ? lanes_load3<V>(normals[i]) : lanes_splat<V>(0.0f);
        float u = tex ? static_cast<float>(tex[i].u) : 0.0f;
        float v = tex ? static_cast<float>(tex[i].v) : 0.0f;
        out[i].q = lanes_set<V>(depths[i], u, v, 0.0f);
    }
}
