#include "raster/gouraud_texture_setup.h"

bool setup_gouraud_texture_span(int y, const GouraudTextureSpanEnd& long_end,
                                const GouraudTextureSpanEnd& short_end, int16_t ymin, int16_t ymax, int width,
                                GouraudTextureSpanRun& run) {
    if (y < ymin || y >= ymax) return false;
    const int x_long = long_end.x >> 8;
    const int x_short = short_end.x >> 8;
    if (x_long == x_short) return false;
    const bool long_is_left = x_long < x_short;
    const GouraudTextureSpanEnd& left = long_is_left ? long_end : short_end;
    const GouraudTextureSpanEnd& right = long_is_left ? short_end : long_end;
    int x_left = long_is_left ? x_long : x_short;
    int x_right = long_is_left ? x_short : x_long;
    if (x_left >= width || x_right <= 0) return false;

    const int dx = x_right - x_left;
    GouraudTextureSpanEnd& step = run.step;
    step.x = 0;
    step.depth = wrap_sub(right.depth, left.depth) / dx;
    step.blue = wrap_sub(right.blue, left.blue) / dx;
    step.green = wrap_sub(right.green, left.green) / dx;
    step.red = wrap_sub(right.red, left.red) / dx;
    step.u = wrap_sub(right.u, left.u) / dx;
    step.v = wrap_sub(right.v, left.v) / dx;

    GouraudTextureSpanEnd& at = run.at;
    at = left;
    if (x_left < 0) {
        const int32_t skipped = -x_left;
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
    return true;
}
