// Setup shared by the fillers of draw models 4, 7 and 8: their edge slopes, their span
// steps and the bump-displaced environment lookup.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "maps/maps.h"
#include "raster/integer_fillers.h"
#include "raster/raster_arithmetic.h"
#include "raster/triangle_walk.h"

// Walker quantities, in this order, as 24.8 fixed point.
enum BumpQuantity { BQ_X, BQ_DEPTH, BQ_U, BQ_V, BQ_M1, BQ_M2, BQ_U2, BQ_V2, BQ_COUNT };

enum class BumpEdgeRule {
    // Draw models 4 and 7: x and depth trunc(delta * 256 / dy); coordinates
    // round(delta * 255 * (1 / dy)) with the reciprocal estimate.
    TruncatedPositionEstimatedCoordinates,
    // Draw model 8: every quantity round(delta / (dy / 255)), exact divisions.
    AllRoundedOver255,
};

// A sorted triangle of the family: its edges (y_a, y_b, y_c, top and middle filled, the
// slopes left to bump_edge_slopes) and the vertex values before fixed point.
struct BumpTriangle {
    TriangleEdges<BQ_COUNT> edges;
    int32_t value[3][BQ_COUNT];  // sorted a, b, c
    BumpEdgeRule rule;
};

// Sorts the triangle and fills everything but the slopes. second_tex_coords may be null
// (u2, v2 are then 0 throughout).
void setup_bump_triangle(const ScreenPoint points[3], const TexCoord tex_coords[3],
                         const MapPosition map_positions[3], const int16_t depths[3],
                         const TexCoord* second_tex_coords, BumpEdgeRule rule, BumpTriangle& triangle);

// The slopes of the edge from sorted vertex `from` to `to` (0 = a, 1 = b, 2 = c), four
// quantities at a time; the plain form computes one at a time, with the same bits.
void bump_edge_slopes(const BumpTriangle& triangle, int from, int to, int32_t slope[BQ_COUNT]);
void bump_edge_slopes_plain(const BumpTriangle& triangle, int from, int to, int32_t slope[BQ_COUNT]);

// A span end from the walker accumulators of walk_triangle_rows.
inline BumpSpanEnd bump_span_end(const int32_t* w) {
    return BumpSpanEnd{w[BQ_X], w[BQ_DEPTH], w[BQ_U], w[BQ_V], w[BQ_M1], w[BQ_M2], w[BQ_U2], w[BQ_V2]};
}

enum class BumpDepthStep { Truncated, Rounded };

// One clipped span: pixels x_begin <= x < x_end of row y; `at` holds the quantities at
// x_begin (its x field unused), `step` their per-pixel steps.
struct BumpSpanRun {
    int x_begin, x_end;
    BumpSpanEnd at;
    BumpSpanEnd step;
};

// The span rules of the family: row in [ymin, ymax), x = accumulator >> 8, equal x draws
// nothing, left/right ordering, rejection off [0, W), steps from the unclipped width
// (coordinates rounded single precision divisions, depth as `depth_step`), left clip by
// step * (-x_L), right clamp to W. False when nothing is to be drawn.
bool setup_bump_span(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end, int16_t ymin,
                     int16_t ymax, int width, BumpDepthStep depth_step, BumpSpanRun& run);

// Left clip by step * (-x_left) and right clamp to W.
__attribute__((always_inline)) inline void clip_bump_span(int x_left, int x_right, int width,
                                                          BumpSpanRun& run) {
    if (x_left < 0) {
        const int32_t skipped = -x_left;
        BumpSpanEnd& at = run.at;
        const BumpSpanEnd& step = run.step;
        at.depth = wrap_add(at.depth, wrap_mul(step.depth, skipped));
        at.u = wrap_add(at.u, wrap_mul(step.u, skipped));
        at.v = wrap_add(at.v, wrap_mul(step.v, skipped));
        at.m1 = wrap_add(at.m1, wrap_mul(step.m1, skipped));
        at.m2 = wrap_add(at.m2, wrap_mul(step.m2, skipped));
        at.u2 = wrap_add(at.u2, wrap_mul(step.u2, skipped));
        at.v2 = wrap_add(at.v2, wrap_mul(step.v2, skipped));
        x_left = 0;
    }
    if (x_right > width) x_right = width;
    run.x_begin = x_left;
    run.x_end = x_right;
}

// The same run with the steps computed four quantities at a time (the same bits), and
// none for a span of one pixel, which takes no step; inline, for the four-lane spans that
// the triangles keep in their row walks.
__attribute__((always_inline)) inline bool setup_bump_span_lanes(int y, const BumpSpanEnd& long_end,
                                                                 const BumpSpanEnd& short_end, int16_t ymin,
                                                                 int16_t ymax, int width,
                                                                 BumpDepthStep depth_step, BumpSpanRun& run) {
    const BumpSpanEnd *left, *right;
    int x_left, x_right;
    if (!order_span_ends(y, long_end, short_end, ymin, ymax, width, left, right, x_left, x_right))
        return false;
    const int dx = x_right - x_left;
    run.at = *left;
    if (dx == 1) {
        // One pixel, at the left end (x_left >= 0 here): no step is ever taken.
        run.step = BumpSpanEnd{0, 0, 0, 0, 0, 0, 0, 0};
        run.x_begin = x_left;
        run.x_end = x_left + 1;
        return true;
    }
    // (x, depth, u, v) and (m1, m2, u2, v2): the differences wrap as the plain form's do.
    const __m128i* l = reinterpret_cast<const __m128i*>(&left->x);
    const __m128i* r = reinterpret_cast<const __m128i*>(&right->x);
    const __m128 dx_f = _mm_set1_ps(static_cast<float>(dx));
    const __m128i low = _mm_sub_epi32(_mm_loadu_si128(r), _mm_loadu_si128(l));
    const __m128i high = _mm_sub_epi32(_mm_loadu_si128(r + 1), _mm_loadu_si128(l + 1));
    __m128i* out = reinterpret_cast<__m128i*>(&run.step.x);
    _mm_storeu_si128(out, _mm_cvtps_epi32(_mm_div_ps(_mm_cvtepi32_ps(low), dx_f)));
    _mm_storeu_si128(out + 1, _mm_cvtps_epi32(_mm_div_ps(_mm_cvtepi32_ps(high), dx_f)));
    run.step.x = 0;
    if (depth_step == BumpDepthStep::Truncated) run.step.depth = wrap_sub(right->depth, left->depth) / dx;
    clip_bump_span(x_left, x_right, width, run);
    return true;
}

// Draws a triangle of the family through span(y, long_end, short_end) for each of its rows
// in [ymin, ymax). `direct` computes only the edges its rows use (one- and two-row
// triangles need one edge or none), four quantities at a time; otherwise all three edges
// are filled one quantity at a time and walked row by row. Both give the span routine the
// same ends.
template <class Span>
void draw_bump_triangle(const ScreenPoint points[3], const TexCoord tex_coords[3],
                        const MapPosition map_positions[3], const int16_t depths[3],
                        const TexCoord* second_tex_coords, BumpEdgeRule rule, int16_t ymin, int16_t ymax,
                        bool direct, Span&& span) {
    if (!triangle_rows_meet_band(points, ymin, ymax)) return;
    BumpTriangle triangle;
    setup_bump_triangle(points, tex_coords, map_positions, depths, second_tex_coords, rule, triangle);
    auto row = [&](int y, const int32_t* long_walker, const int32_t* short_walker) {
        span(y, bump_span_end(long_walker), bump_span_end(short_walker));
    };
    TriangleEdges<BQ_COUNT>& edges = triangle.edges;
    if (direct) {
        draw_triangle_rows(
            edges, ymin, ymax,
            [&](int from, int to, int32_t* out) { bump_edge_slopes(triangle, from, to, out); }, row);
        return;
    }
    bump_edge_slopes_plain(triangle, 0, 2, edges.slope_ac);
    bump_edge_slopes_plain(triangle, 0, 1, edges.slope_ab);
    bump_edge_slopes_plain(triangle, 1, 2, edges.slope_bc);
    walk_triangle_rows(edges, ymin, ymax, row);
}

// Advances every quantity of `at` by `step`.
inline void advance_bump_span(BumpSpanEnd& at, const BumpSpanEnd& step) {
    at.depth = wrap_add(at.depth, step.depth);
    at.u = wrap_add(at.u, step.u);
    at.v = wrap_add(at.v, step.v);
    at.m1 = wrap_add(at.m1, step.m1);
    at.m2 = wrap_add(at.m2, step.m2);
    at.u2 = wrap_add(at.u2, step.u2);
    at.v2 = wrap_add(at.v2, step.v2);
}

// The EnvironmentMap texel displaced by the bump relief around texture position (u, v),
// for map position (m1, m2), all 24.8. False (texel unset) when the displaced row or
// column is negative or above 512, or the texel would lie past the end of the map (row
// 512, or row 511 with column 512): such pixels are black. A column of 512 in a lower row
// is the first texel of the next row.
inline bool bump_environment_texel(int32_t u, int32_t v, int32_t m1, int32_t m2, const uint8_t* bump_map,
                                   const uint32_t* environment_map, uint32_t& texel) {
    const uint32_t i = static_cast<uint32_t>(v >> 8) * 512u + static_cast<uint32_t>(u >> 8);
    const int gx = int(bump_map[(i - 1u) & MAP_INDEX_MASK]) - int(bump_map[(i + 1u) & MAP_INDEX_MASK]);
    const int gy = int(bump_map[(i - 512u) & MAP_INDEX_MASK]) - int(bump_map[(i + 512u) & MAP_INDEX_MASK]);
    const int32_t row = (m2 >> 8) + gy;
    const int32_t column = (m1 >> 8) + gx;
    if (row < 0 || column < 0 || row > 512 || column > 512) return false;
    const int32_t index = row * 512 + column;
    if (index >= MAP_TEXELS) return false;
    texel = environment_map[index];
    return true;
}

// The pixels of a run one at a time: the plain spans, and the short runs of the four-lane
// spans, where a group of four would never fill.

// Draw model 4: the displaced environment texel, or black off the map; depth written.
inline void draw_bump_pixels(const BumpSpanRun& run, uint32_t* frame_row, int32_t* depth_row,
                             const uint8_t* bump_map, const uint32_t* environment_map) {
    BumpSpanEnd at = run.at;
    for (int x = run.x_begin; x < run.x_end; ++x) {
        if (at.depth < depth_row[x]) {
            uint32_t texel = 0;
            frame_row[x] = bump_environment_texel(at.u, at.v, at.m1, at.m2, bump_map, environment_map, texel)
                               ? texel
                               : 0u;
            depth_row[x] = at.depth;
        }
        advance_bump_span(at, run.step);
    }
}

// Draw model 8: the displaced environment texel times the second texture, every byte.
inline void draw_bump_texture_pixels(const BumpSpanRun& run, uint32_t* frame_row, int32_t* depth_row,
                                     const uint8_t* bump_map, const uint32_t* environment_map,
                                     const uint32_t* texture_map) {
    BumpSpanEnd at = run.at;
    for (int x = run.x_begin; x < run.x_end; ++x) {
        if (at.depth < depth_row[x]) {
            uint32_t environment = 0;
            uint32_t colour = 0;
            if (bump_environment_texel(at.u, at.v, at.m1, at.m2, bump_map, environment_map, environment)) {
                const uint32_t texel = texture_map[wrapped_texel_index(at.u2, at.v2)];
                colour = modulate_bytes(environment, texel, 0xF);
            }
            frame_row[x] = colour;
            depth_row[x] = at.depth;
        }
        advance_bump_span(at, run.step);
    }
}

// Draw model 7: environment times texture in bytes 0..2, byte 3 = 255.
inline void draw_environment_texture_pixels(const BumpSpanRun& run, uint32_t* frame_row, int32_t* depth_row,
                                            const uint32_t* environment_map, const uint32_t* texture_map) {
    BumpSpanEnd at = run.at;
    for (int x = run.x_begin; x < run.x_end; ++x) {
        if (at.depth < depth_row[x]) {
            const uint32_t environment = environment_map[wrapped_texel_index(at.m1, at.m2)];
            const uint32_t texel = texture_map[wrapped_texel_index(at.u, at.v)];
            frame_row[x] = modulate_bytes(environment, texel, 0x7) | 0xFF000000u;
            depth_row[x] = at.depth;
        }
        advance_bump_span(at, run.step);
    }
}
