/*
 * Builds one row's span from its two edge ends: left-end values plus per-pixel steps, clipped
 * afterwards. Each step is an integer quotient truncated toward zero, so -7 over 2 pixels gives
 * -3.
 */
#include "raster/gouraud_texture_setup.h"

bool setup_gouraud_texture_span(int y, const GouraudTextureSpanEnd& long_end,
                                const GouraudTextureSpanEnd& short_end, int16_t ymin, int16_t ymax, int width,
                                GouraudTextureSpanRun& run) {
    const GouraudTextureSpanEnd *left, *right;
    int x_left, x_right;
    if (!order_span_ends(y, long_end, short_end, ymin, ymax, width, left, right, x_left, x_right))
        return false;
    // Positive here, since order_span_ends has ordered the ends and rejected equal columns.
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
    clip_gouraud_texture_span(x_left, x_right, width, run);
    return true;
}
