#include "raster/bump_setup.h"

namespace {

int32_t rounded_step(int32_t left, int32_t right, float dx) {
    return nearest_int32(static_cast<float>(wrap_sub(right, left)) / dx);
}

}  // namespace

bool setup_bump_span(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end, int16_t ymin,
                     int16_t ymax, int width, BumpDepthStep depth_step, BumpSpanRun& run) {
    if (y < ymin || y >= ymax) return false;
    const int x_long = long_end.x >> 8;
    const int x_short = short_end.x >> 8;
    if (x_long == x_short) return false;
    const bool long_is_left = x_long < x_short;
    const BumpSpanEnd& left = long_is_left ? long_end : short_end;
    const BumpSpanEnd& right = long_is_left ? short_end : long_end;
    int x_left = long_is_left ? x_long : x_short;
    int x_right = long_is_left ? x_short : x_long;
    if (x_left >= width || x_right <= 0) return false;

    const int dx = x_right - x_left;
    const float dx_f = static_cast<float>(dx);
    BumpSpanEnd& step = run.step;
    step.x = 0;
    step.depth = depth_step == BumpDepthStep::Truncated ? wrap_sub(right.depth, left.depth) / dx
                                                        : rounded_step(left.depth, right.depth, dx_f);
    step.u = rounded_step(left.u, right.u, dx_f);
    step.v = rounded_step(left.v, right.v, dx_f);
    step.m1 = rounded_step(left.m1, right.m1, dx_f);
    step.m2 = rounded_step(left.m2, right.m2, dx_f);
    step.u2 = rounded_step(left.u2, right.u2, dx_f);
    step.v2 = rounded_step(left.v2, right.v2, dx_f);

    run.at = left;
    if (x_left < 0) {
        const int32_t skipped = -x_left;
        BumpSpanEnd& at = run.at;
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
    return true;
}
