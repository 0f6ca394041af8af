#include <emmintrin.h>

#include "raster/bump_setup.h"

namespace {

int32_t rounded_step(int32_t left, int32_t right, float dx) {
    return nearest_int32(static_cast<float>(wrap_sub(right, left)) / dx);
}

// The ends of a span put in order: false when the row is outside the band, the span is
// empty or lies wholly off [0, W).
bool order_span(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end, int16_t ymin, int16_t ymax,
                int width, const BumpSpanEnd*& left, const BumpSpanEnd*& right, int& x_left, int& x_right) {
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
void clip_span(int x_left, int x_right, int width, BumpSpanRun& run) {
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

}  // namespace

bool setup_bump_span(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end, int16_t ymin,
                     int16_t ymax, int width, BumpDepthStep depth_step, BumpSpanRun& run) {
    const BumpSpanEnd *left, *right;
    int x_left, x_right;
    if (!order_span(y, long_end, short_end, ymin, ymax, width, left, right, x_left, x_right)) return false;
    const int dx = x_right - x_left;
    const float dx_f = static_cast<float>(dx);
    BumpSpanEnd& step = run.step;
    step.x = 0;
    step.depth = depth_step == BumpDepthStep::Truncated ? wrap_sub(right->depth, left->depth) / dx
                                                        : rounded_step(left->depth, right->depth, dx_f);
    step.u = rounded_step(left->u, right->u, dx_f);
    step.v = rounded_step(left->v, right->v, dx_f);
    step.m1 = rounded_step(left->m1, right->m1, dx_f);
    step.m2 = rounded_step(left->m2, right->m2, dx_f);
    step.u2 = rounded_step(left->u2, right->u2, dx_f);
    step.v2 = rounded_step(left->v2, right->v2, dx_f);
    run.at = *left;
    clip_span(x_left, x_right, width, run);
    return true;
}

bool setup_bump_span_lanes(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end, int16_t ymin,
                           int16_t ymax, int width, BumpDepthStep depth_step, BumpSpanRun& run) {
    const BumpSpanEnd *left, *right;
    int x_left, x_right;
    if (!order_span(y, long_end, short_end, ymin, ymax, width, left, right, x_left, x_right)) return false;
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
    clip_span(x_left, x_right, width, run);
    return true;
}
