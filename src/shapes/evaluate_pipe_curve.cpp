// Sampling of the long pipe's curve: cubic Bezier segments or uniform cubic B-spline spans,
// four parameters at a time.
#include <emmintrin.h>

#include "geometry/float3_lanes.h"
#include "geometry/vector_math.h"
#include "shapes/long_pipe.h"

namespace {

// The four control points of segment s: P3s .. P3s+3 (Bezier) or Ps .. Ps+3 (B-spline).
const Float3* segment_points(const Float3* q, uint32_t s, PipeCurveType type) {
    // Bezier segments meet at a shared end point, so the start moves on by three points; B-spline
    // spans overlap by three points, so it moves on by one. Segment 2 thus starts at q[6] or at
    // q[2].
    return q + (type == PipeCurveType::Bezier ? 3 * s : s);
}

// Lane k of each register belongs to parameter k, and w0 to w3 weight the segment's four control
// points in order.
struct Weights {
    __m128 w0, w1, w2, w3;
};

// The grouping of every product and sum matches sample_plain. Float arithmetic is not associative,
// so regrouping a term here alone can break the bit-for-bit match.
Weights curve_weights(__m128 t, PipeCurveType type) {
    const __m128 one = _mm_set1_ps(1.0f), three = _mm_set1_ps(3.0f);
    const __m128 u = _mm_sub_ps(one, t);
    const __m128 uu = _mm_mul_ps(u, u);
    const __m128 tt = _mm_mul_ps(t, t);
    const __m128 ttt = _mm_mul_ps(tt, t);
    const __m128 uuu = _mm_mul_ps(uu, u);
    if (type == PipeCurveType::Bezier) {
        return {uuu, _mm_mul_ps(_mm_mul_ps(three, uu), t), _mm_mul_ps(_mm_mul_ps(three, u), tt), ttt};
    }
    // At t = 1 the unscaled weights are 0, 3 - 6 + 4 = 1, -3 + 3 + 3 + 1 = 4 and 1; they sum to 6,
    // which the factor brings back to about 1.
    const __m128 sixth = _mm_set1_ps(PIPE_ONE_SIXTH);
    const __m128 three_ttt = _mm_mul_ps(three, ttt);
    const __m128 w1 = _mm_add_ps(_mm_sub_ps(three_ttt, _mm_mul_ps(_mm_set1_ps(6.0f), tt)), _mm_set1_ps(4.0f));
    const __m128 w2 =
        _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_sub_ps(_mm_setzero_ps(), three_ttt), _mm_mul_ps(three, tt)),
                              _mm_mul_ps(three, t)),
                   one);
    return {_mm_mul_ps(uuu, sixth), _mm_mul_ps(w1, sixth), _mm_mul_ps(w2, sixth), _mm_mul_ps(ttt, sixth)};
}

// The shuffle's selector must be a compile-time constant, hence one case per lane instead of
// passing k on.
__m128 lane(__m128 v, int k) {
    switch (k) {
    case 0: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(0, 0, 0, 0));
    case 1: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(1, 1, 1, 1));
    case 2: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(2, 2, 2, 2));
    default: return _mm_shuffle_ps(v, v, _MM_SHUFFLE(3, 3, 3, 3));
    }
}

// Writes the samples of four parameters (the first `keep` of them).
void write_samples(const Float3* q, __m128 t, PipeCurveType type, Float3* out, int keep) {
    const Weights w = curve_weights(t, type);
    const __m128 q0 = load_float3(q[0]), q1 = load_float3(q[1]), q2 = load_float3(q[2]),
                 q3 = load_float3(q[3]);
    for (int k = 0; k < keep; ++k) {
        __m128 p = _mm_add_ps(_mm_mul_ps(lane(w.w0, k), q0), _mm_mul_ps(lane(w.w1, k), q1));
        p = _mm_add_ps(p, _mm_mul_ps(lane(w.w2, k), q2));
        p = _mm_add_ps(p, _mm_mul_ps(lane(w.w3, k), q3));
        store_float3(out[k], p);
    }
}

// Samples are written in blocks of four, so a count of 6 would write 8 and run past the room the
// caller planned for.
bool valid_steps(uint32_t steps) { return steps > 0 && steps % 4 == 0; }

}  // namespace

uint32_t evaluate_pipe_curve(const Float3* view_points, uint32_t segments, PipeCurveType type, uint32_t steps,
                             Float3* out) {
    const uint32_t count = pipe_curve_segment_count(segments, type);
    // Leaving here on a zero count also keeps count - 1 below from wrapping around.
    if (count == 0 || !valid_steps(steps)) return 0;
    // An estimate, not an exact division; the scalar twin has to use the same one to get the same
    // parameters.
    const float r = approx_reciprocal(float(steps));
    const __m128 first = _mm_mul_ps(_mm_set1_ps(r), _mm_setr_ps(1.0f, 2.0f, 3.0f, 4.0f));
    const __m128 advance = _mm_set1_ps(4.0f * r);
    Float3* at = out;
    __m128 t = first;
    for (uint32_t s = 0; s < count; ++s) {
        const Float3* q = segment_points(view_points, s, type);
        // Each segment restarts from the same parameters, so the rounding of the repeated
        // additions does not carry over from one segment to the next.
        t = first;
        for (uint32_t k = 0; k < steps; k += 4) {
            write_samples(q, t, type, at, 4);
            at += 4;
            // With 12 steps the lanes hold r to 4r, 5r to 8r and 9r to 12r, and this last addition
            // leaves 13r to 16r for the lead-out.
            t = _mm_add_ps(t, advance);
        }
    }
    // t now holds (steps + 1) r .. (steps + 4) r of the last segment.
    write_samples(segment_points(view_points, count - 1, type), t, type, at, PIPE_LEAD_OUT);
    // The buffer needs PIPE_LEAD_OUT points more than this count: two Bezier segments of 12 steps
    // return 24 but write 26.
    return count * steps;
}

namespace {

void sample_plain(const Float3* q, float t, PipeCurveType type, Float3& out) {
    const float u = 1.0f - t;
    const float uu = u * u, tt = t * t;
    const float ttt = tt * t, uuu = uu * u;
    float w0, w1, w2, w3;
    if (type == PipeCurveType::Bezier) {
        w0 = uuu;
        w1 = (3.0f * uu) * t;
        w2 = (3.0f * u) * tt;
        w3 = ttt;
    } else {
        const float three_ttt = 3.0f * ttt;
        w0 = uuu * PIPE_ONE_SIXTH;
        w1 = ((three_ttt - 6.0f * tt) + 4.0f) * PIPE_ONE_SIXTH;
        w2 = ((((0.0f - three_ttt) + 3.0f * tt) + 3.0f * t) + 1.0f) * PIPE_ONE_SIXTH;
        w3 = ttt * PIPE_ONE_SIXTH;
    }
    out = {((w0 * q[0].x + w1 * q[1].x) + w2 * q[2].x) + w3 * q[3].x,
           ((w0 * q[0].y + w1 * q[1].y) + w2 * q[2].y) + w3 * q[3].y,
           ((w0 * q[0].z + w1 * q[1].z) + w2 * q[2].z) + w3 * q[3].z};
}

}  // namespace

uint32_t evaluate_pipe_curve_plain(const Float3* view_points, uint32_t segments, PipeCurveType type,
                                   uint32_t steps, Float3* out) {
    const uint32_t count = pipe_curve_segment_count(segments, type);
    if (count == 0 || !valid_steps(steps)) return 0;
    const float r = approx_reciprocal(float(steps));
    const float first[4] = {r * 1.0f, r * 2.0f, r * 3.0f, r * 4.0f};
    const float advance = 4.0f * r;
    // Declared outside the segment loop because the lead-out reads the values left by the last
    // segment.
    float t[4];
    Float3* at = out;
    for (uint32_t s = 0; s < count; ++s) {
        const Float3* q = segment_points(view_points, s, type);
        for (int j = 0; j < 4; ++j) t[j] = first[j];
        for (uint32_t k = 0; k < steps; k += 4) {
            for (int j = 0; j < 4; ++j) {
                sample_plain(q, t[j], type, *at++);
                // Each of the four parameters accumulates on its own, as the lanes do; adding r
                // from sample to sample would round differently.
                t[j] += advance;
            }
        }
    }
    const Float3* last = segment_points(view_points, count - 1, type);
    for (uint32_t j = 0; j < PIPE_LEAD_OUT; ++j) sample_plain(last, t[j], type, *at++);
    return count * steps;
}
