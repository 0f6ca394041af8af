#include "raster/gouraud_texture_setup.h"

namespace {

// The ends of a span put in order: false when the row is outside the band, the span is
// empty or lies wholly off [0, W).
bool order_span(int y, const GouraudTextureSpanEnd& long_end, const GouraudTextureSpanEnd& short_end,
                int16_t ymin, int16_t ymax, int width, const GouraudTextureSpanEnd*& left,
                const GouraudTextureSpanEnd*& right, int& x_left, int& x_right) {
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

// Left clip by step * (-x_left) and right clamp to W.
void clip_span(int x_left, int x_right, int width, GouraudTextureSpanRun& run) {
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

}  // namespace

bool setup_gouraud_texture_span(int y, const GouraudTextureSpanEnd& long_end,
                                const GouraudTextureSpanEnd& short_end, int16_t ymin, int16_t ymax, int width,
                                GouraudTextureSpanRun& run) {
    const GouraudTextureSpanEnd *left, *right;
    int x_left, x_right;
    if (!order_span(y, long_end, short_end, ymin, ymax, width, left, right, x_left, x_right)) return false;
    const int dx = x_right - x_left;
    GouraudTextureSpanEnd& step = run.step;
    step.x = 0;
    step.depth = wrap_sub(right->depth, left->depth) / dx;
    step.blue = wrap_sub(right->blue, left->blue) / dx;
    step.green = wrap_sub(right->green, left->green) / dx;
    step.red = wrap_sub(right->red, left->red) / dx;
    step.u = wrap_sub(right->u, left->u) / dx;
    step.v = wrap_sub(right->v, left->v) / dx;
    run.at = *left;
    clip_span(x_left, x_right, width, run);
    return true;
}

bool setup_gouraud_texture_span_lanes(int y, const GouraudTextureSpanEnd& long_end,
                                      const GouraudTextureSpanEnd& short_end, int16_t ymin, int16_t ymax,
                                      int width, GouraudTextureSpanRun& run) {
    const GouraudTextureSpanEnd *left, *right;
    int x_left, x_right;
    if (!order_span(y, long_end, short_end, ymin, ymax, width, left, right, x_left, x_right)) return false;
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
    clip_span(x_left, x_right, width, run);
    return true;
}
