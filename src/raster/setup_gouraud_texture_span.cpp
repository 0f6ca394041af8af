#include "raster/gouraud_texture_setup.h"

bool setup_gouraud_texture_span(int y, const GouraudTextureSpanEnd& long_end,
                                const GouraudTextureSpanEnd& short_end, int16_t ymin, int16_t ymax,
                                int width, GouraudTextureSpanRun& run) {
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
    step.depth = sub32(right.depth, left.depth) / dx;
    step.blue = sub32(right.blue, left.blue) / dx;
    step.green = sub32(right.green, left.green) / dx;
    step.red = sub32(right.red, left.red) / dx;
    step.u = sub32(right.u, left.u) / dx;
    step.v = sub32(right.v, left.v) / dx;

    GouraudTextureSpanEnd& at = run.at;
    at = left;
    if (x_left < 0) {
        const int32_t skipped = -x_left;
        at.depth = add32(at.depth, mul32(step.depth, skipped));
        at.blue = add32(at.blue, mul32(step.blue, skipped));
        at.green = add32(at.green, mul32(step.green, skipped));
        at.red = add32(at.red, mul32(step.red, skipped));
        at.u = add32(at.u, mul32(step.u, skipped));
        at.v = add32(at.v, mul32(step.v, skipped));
        x_left = 0;
    }
    if (x_right > width) x_right = width;
    run.x_begin = x_left;
    run.x_end = x_right;
    return true;
}
