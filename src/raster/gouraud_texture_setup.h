// Span setup of draw model 6, shared by its plain and four-lane span routines; the
// four-lane set-up is inline, for the span that the triangle keeps in its row walk.
#pragma once

#include <cstdint>

#include "raster/integer_fillers.h"
#include "raster/raster_arithmetic.h"
#include "raster/triangle_walk.h"

// One clipped span: pixels x_begin <= x < x_end of row y; `at` holds the quantities at
// x_begin (its x field unused), `step` their per-pixel steps.
struct GouraudTextureSpanRun {
    int x_begin, x_end;
    GouraudTextureSpanEnd at;
    GouraudTextureSpanEnd step;
};

// The span rules of the basic texture span: row in [ymin, ymax), x = accumulator >> 8,
// equal x draws nothing, left/right ordering, rejection off [0, W), steps
// trunc((R - L) / dx) from the unclipped width, left clip by step * (-x_L), right clamp
// to W. False when nothing is to be drawn.
bool setup_gouraud_texture_span(int y, const GouraudTextureSpanEnd& long_end,
                                const GouraudTextureSpanEnd& short_end, int16_t ymin, int16_t ymax, int width,
                                GouraudTextureSpanRun& run);

// Left clip by step * (-x_left) and right clamp to W.
__attribute__((always_inline)) inline void clip_gouraud_texture_span(int x_left, int x_right, int width,
                                                                     GouraudTextureSpanRun& run) {
    if (x_left < 0) {
        const int32_t skipped = -x_left;
        GouraudTextureSpanEnd& at = run.at;
        const GouraudTextureSpanEnd& step = run.step;
        at.depth = wrap_add(at.depth, wrap_mul(step.depth, skipped));
        at.blue = wrap_add(at.blue, wrap_mul(step.blue, skipped));
        at.green = wrap_add(at.green, wrap_mul(step.green, skipped));
        at.red = wrap_add(at.red, wrap_mul(step.red, skipped));
        at.u = wrap_add(at.u, wrap_mul(step.u, skipped));
        at.v = wrap_add(at.v, wrap_mul(step.v, skipped));
        x_left = 0;
    }
    if (x_right > width) x_right = width;
    run.x_begin = x_left;
    run.x_end = x_right;
}

// The same run without step divisions for a span of one pixel, which takes no step; the
// four-lane span uses it, inline.
__attribute__((always_inline)) inline bool setup_gouraud_texture_span_lanes(
    int y, const GouraudTextureSpanEnd& long_end, const GouraudTextureSpanEnd& short_end, int16_t ymin,
    int16_t ymax, int width, GouraudTextureSpanRun& run) {
    const GouraudTextureSpanEnd *left, *right;
    int x_left, x_right;
    if (!order_span_ends(y, long_end, short_end, ymin, ymax, width, left, right, x_left, x_right))
        return false;
    const int dx = x_right - x_left;
    run.at = *left;
    if (dx == 1) {
        // One pixel, at the left end (x_left >= 0 here): no step is ever taken.
        run.step = GouraudTextureSpanEnd{0, 0, 0, 0, 0, 0, 0};
        run.x_begin = x_left;
        run.x_end = x_left + 1;
        return true;
    }
    GouraudTextureSpanEnd& step = run.step;
    step.x = 0;
    step.depth = wrap_sub(right->depth, left->depth) / dx;
    step.blue = wrap_sub(right->blue, left->blue) / dx;
    step.green = wrap_sub(right->green, left->green) / dx;
    step.red = wrap_sub(right->red, left->red) / dx;
    step.u = wrap_sub(right->u, left->u) / dx;
    step.v = wrap_sub(right->v, left->v) / dx;
    clip_gouraud_texture_span(x_left, x_right, width, run);
    return true;
}

// (t_k * (c_k >> 8)) >> 8 for blue, green, red with the 16-bit product of the four-lane
// form: exact for light colours up to 254, wrapping for anything larger. Byte 3 is 0.
inline uint32_t gouraud_texture_pixel(uint32_t texel, const GouraudTextureSpanEnd& at) {
    const int32_t colour[3] = {at.blue, at.green, at.red};
    uint32_t out = 0;
    for (int k = 0; k < 3; ++k) {
        const uint32_t t = (texel >> (8 * k)) & 0xFFu;
        const uint32_t c = static_cast<uint16_t>(colour[k] >> 8);
        out |= static_cast<uint32_t>(static_cast<uint16_t>(t * c) >> 8) << (8 * k);
    }
    return out;
}

inline void advance_gouraud_texture_span(GouraudTextureSpanEnd& at, const GouraudTextureSpanEnd& step) {
    at.depth = wrap_add(at.depth, step.depth);
    at.blue = wrap_add(at.blue, step.blue);
    at.green = wrap_add(at.green, step.green);
    at.red = wrap_add(at.red, step.red);
    at.u = wrap_add(at.u, step.u);
    at.v = wrap_add(at.v, step.v);
}

// The pixels of a run one at a time: the plain span, and the short runs of the four-lane
// span, where a group of four would never fill.
inline void draw_gouraud_texture_pixels(const GouraudTextureSpanRun& run, uint32_t* frame_row,
                                        int32_t* depth_row, const uint32_t* texture_map) {
    GouraudTextureSpanEnd at = run.at;
    for (int x = run.x_begin; x < run.x_end; ++x) {
        if (at.depth < depth_row[x]) {
            frame_row[x] = gouraud_texture_pixel(texture_map[wrapped_texel_index(at.u, at.v)], at);
            depth_row[x] = at.depth;
        }
        advance_gouraud_texture_span(at, run.step);
    }
}
