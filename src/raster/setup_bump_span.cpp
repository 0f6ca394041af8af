/*
 * Turns the two edge walkers' values on one row into a span: per-pixel steps taken from the left
 * end to the right, with the left end's values as the start.
 */
#include "raster/bump_setup.h"

namespace {

int32_t rounded_step(int32_t left, int32_t right, float dx) {
    return nearest_int32(static_cast<float>(wrap_sub(right, left)) / dx);
}

}  // namespace

bool setup_bump_span(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end, int16_t ymin,
                     int16_t ymax, int width, BumpDepthStep depth_step, BumpSpanRun& run) {
    const BumpSpanEnd *left, *right;
    int x_left, x_right;
    if (!order_span_ends(y, long_end, short_end, ymin, ymax, width, left, right, x_left, x_right))
        return false;
    // At least 1, because order_span_ends rejects ends in the same pixel column.
    const int dx = x_right - x_left;
    const float dx_f = static_cast<float>(dx);
    BumpSpanEnd& step = run.step;
    step.x = 0;
    // The two modes differ on fractions: a depth change of -7 over 2 pixels steps by -3 truncated
    // but -4 rounded.
    step.depth = depth_step == BumpDepthStep::Truncated ? wrap_sub(right->depth, left->depth) / dx
                                                        : rounded_step(left->depth, right->depth, dx_f);
    step.u = rounded_step(left->u, right->u, dx_f);
    step.v = rounded_step(left->v, right->v, dx_f);
    step.m1 = rounded_step(left->m1, right->m1, dx_f);
    step.m2 = rounded_step(left->m2, right->m2, dx_f);
    step.u2 = rounded_step(left->u2, right->u2, dx_f);
    step.v2 = rounded_step(left->v2, right->v2, dx_f);
    run.at = *left;
    // Clipping comes last, so the steps reflect the full span and not its visible part.
    clip_bump_span(x_left, x_right, width, run);
    return true;
}
