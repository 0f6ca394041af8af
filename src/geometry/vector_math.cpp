// Vector and matrix routines shared by the mesh, shape and render code.
//
// The four-lane forms do lane by lane the same float operations, in the same order, as
// their scalar twins (no fused multiply-add on SSE2/SSE3), so both give the same bits.
#include "geometry/vector_math.h"

#include <emmintrin.h>
#ifdef POLYVU_SSE3
#include <pmmintrin.h>
#endif

#include <cmath>

#include "geometry/float3_lanes.h"

Float3 vec_sub(const Float3& p, const Float3& q) { return {q.x - p.x, q.y - p.y, q.z - p.z}; }

Float3 cross(const Float3& a, const Float3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void cross4(const float* a, const float* b, float* out) {
    _mm_store_ps(out, cross_lanes(_mm_load_ps(a), _mm_load_ps(b)));
}

#ifdef POLYVU_SSE3

// Single precision: the three products summed with two horizontal adds,
// (x x' + y y') + (z z' + 0).
static float dot_lanes(__m128 a, __m128 b) {
    __m128 p = _mm_mul_ps(a, b);
    p = _mm_hadd_ps(p, p);
    p = _mm_hadd_ps(p, p);
    return _mm_cvtss_f32(p);
}

double dot(const Float3& a, const Float3& b) { return dot_lanes(load_float3(a), load_float3(b)); }

void normalize(Float3& v) {
    __m128 lanes = load_float3(v);
    float squared = dot_lanes(lanes, lanes);
    if (squared == 0.0f) {
        v = {0.0f, 0.0f, 0.0f};
        return;
    }
    store_float3(v, _mm_mul_ps(lanes, _mm_set1_ps(approx_rsqrt(squared))));
}

#else

// Float products are exact in double; only the two sums round.
double dot(const Float3& a, const Float3& b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}

void normalize(Float3& v) {
    double length = std::sqrt(dot(v, v));
    if (length == 0.0) {
        v = {0.0f, 0.0f, 0.0f};
        return;
    }
    v = {float(v.x / length), float(v.y / length), float(v.z / length)};
}

#endif

void transform_points(uint32_t n, const Float3* src, Float3* dst, const float m[9]) {
    __m128 row0 = load_float3(m);
    __m128 row1 = load_float3(m + 3);
    __m128 row2 = load_float3(m + 6);
    for (uint32_t i = 0; i < n; ++i) {
        __m128 p = load_float3(src[i]);
        __m128 x = _mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0));
        __m128 y = _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1));
        __m128 z = _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2));
        __m128 r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, row0), _mm_mul_ps(y, row1)), _mm_mul_ps(z, row2));
        store_float3(dst[i], r);
    }
}

void transform_points_plain(uint32_t n, const Float3* src, Float3* dst, const float m[9]) {
    for (uint32_t i = 0; i < n; ++i) {
        Float3 p = src[i];
        dst[i] = {p.x * m[0] + p.y * m[3] + p.z * m[6], p.x * m[1] + p.y * m[4] + p.z * m[7],
                  p.x * m[2] + p.y * m[5] + p.z * m[8]};
    }
}

void transform_points_affine(uint32_t n, const Float3* src, Float3* dst, const float rows[16]) {
    __m128 row0 = _mm_loadu_ps(rows);
    __m128 row1 = _mm_loadu_ps(rows + 4);
    __m128 row2 = _mm_loadu_ps(rows + 8);
    __m128 row3 = _mm_loadu_ps(rows + 12);
    for (uint32_t i = 0; i < n; ++i) {
        __m128 p = load_float3(src[i]);
        __m128 x = _mm_shuffle_ps(p, p, _MM_SHUFFLE(0, 0, 0, 0));
        __m128 y = _mm_shuffle_ps(p, p, _MM_SHUFFLE(1, 1, 1, 1));
        __m128 z = _mm_shuffle_ps(p, p, _MM_SHUFFLE(2, 2, 2, 2));
        __m128 r = _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, row0), _mm_mul_ps(y, row1)), _mm_mul_ps(z, row2));
        store_float3(dst[i], _mm_add_ps(r, row3));
    }
}

void scale_matrix(float m[9], float s) {
    for (int i = 0; i < 9; ++i) m[i] *= s;
}

void invert_matrix3(const float m[9], float out[9]) {
    float det = m[0] * m[4] * m[8] + m[3] * m[7] * m[2] + m[6] * m[1] * m[5] - m[0] * m[7] * m[5] -
                m[6] * m[4] * m[2] - m[3] * m[1] * m[8];
    float adjugate[9] = {
        m[4] * m[8] - m[5] * m[7], m[2] * m[7] - m[1] * m[8], m[1] * m[5] - m[2] * m[4],
        m[5] * m[6] - m[3] * m[8], m[0] * m[8] - m[2] * m[6], m[2] * m[3] - m[0] * m[5],
        m[3] * m[7] - m[4] * m[6], m[1] * m[6] - m[0] * m[7], m[0] * m[4] - m[1] * m[3],
    };
    bool singular = det == 0.0f || !std::isfinite(det);
    for (int i = 0; i < 9; ++i) out[i] = singular ? 0.0f : adjugate[i] / det;
}

void rotation_matrix(float s1, float c1, float s2, float c2, float s3, float c3, float m[9]) {
    m[0] = c1 * c2;
    m[1] = s1 * c2;
    m[2] = -s2;
    m[3] = c1 * s2 * s3 - s1 * c3;
    m[4] = s1 * s2 * s3 + c1 * c3;
    m[5] = c2 * s3;
    m[6] = c1 * s2 * c3 + s1 * s3;
    m[7] = s1 * s2 * c3 - c1 * s3;
    m[8] = c2 * c3;
}

// Correctly rounded IEEE results: the same bits on every processor, and far inside the
// 1.5 * 2^-12 relative error that the callers allow for the estimate.
float approx_reciprocal(float x) { return 1.0f / x; }
float approx_rsqrt(float x) { return 1.0f / std::sqrt(x); }

namespace {

enum class FitMode { CentreOnly, Scale, ScaleInDouble };

// How the box of min..max is fitted: centre c = max - h with h = (max - min) / 2, and the
// scale 1 / (largest of h), or no scale when the points coincide.
struct UnitBoxFit {
    FitMode mode;
    Float3 centre;
    float scale;
    double centre_d[3];  // ScaleInDouble only
    double scale_d;
};

UnitBoxFit plan_fit(const Float3& mn, const Float3& mx) {
    UnitBoxFit fit{};
    Float3 h = {(mx.x - mn.x) / 2.0f, (mx.y - mn.y) / 2.0f, (mx.z - mn.z) / 2.0f};
    fit.centre = {mx.x - h.x, mx.y - h.y, mx.z - h.z};
    float largest = h.x;
    if (h.y > largest) largest = h.y;
    if (h.z > largest) largest = h.z;
    if (!(largest > 0.0f)) {
        fit.mode = FitMode::CentreOnly;
        return fit;
    }
    fit.scale = approx_reciprocal(largest);
    if (std::isfinite(largest) && std::isfinite(fit.scale)) {
        fit.mode = FitMode::Scale;
        return fit;
    }
    // max - min overflowed, or the extent is so small that its reciprocal did.
    fit.mode = FitMode::ScaleInDouble;
    double lo[3] = {mn.x, mn.y, mn.z};
    double hi[3] = {mx.x, mx.y, mx.z};
    double largest_d = 0.0;
    for (int k = 0; k < 3; ++k) {
        double half = (hi[k] - lo[k]) / 2.0;
        fit.centre_d[k] = hi[k] - half;
        if (half > largest_d) largest_d = half;
    }
    fit.scale_d = 1.0 / largest_d;
    return fit;
}

// The inverse of the fit: p * scale + offset.
FileUnits way_back(const UnitBoxFit& fit) {
    FileUnits back;
    switch (fit.mode) {
    case FitMode::CentreOnly: back.scale = 1.0; break;
    case FitMode::Scale: back.scale = 1.0 / double(fit.scale); break;
    case FitMode::ScaleInDouble: back.scale = 1.0 / fit.scale_d; break;
    }
    const bool in_double = fit.mode == FitMode::ScaleInDouble;
    back.offset[0] = in_double ? fit.centre_d[0] : fit.centre.x;
    back.offset[1] = in_double ? fit.centre_d[1] : fit.centre.y;
    back.offset[2] = in_double ? fit.centre_d[2] : fit.centre.z;
    return back;
}

void fit_in_double(uint32_t n, Float3* points, const UnitBoxFit& fit) {
    for (uint32_t i = 0; i < n; ++i) {
        Float3& p = points[i];
        p = {float((p.x - fit.centre_d[0]) * fit.scale_d), float((p.y - fit.centre_d[1]) * fit.scale_d),
             float((p.z - fit.centre_d[2]) * fit.scale_d)};
    }
}

}  // namespace

FileUnits fit_to_unit_box(uint32_t n, Float3* points) {
    if (n == 0 || !points) return FileUnits{};
    // minps/maxps return their second operand unless the first is strictly smaller/larger:
    // the same choice as the scalar "if (p < min) min = p".
    __m128 mn = load_float3(points[0]);
    __m128 mx = mn;
    for (uint32_t i = 1; i < n; ++i) {
        __m128 p = load_float3(points[i]);
        mn = _mm_min_ps(p, mn);
        mx = _mm_max_ps(p, mx);
    }
    Float3 lo, hi;
    store_float3(lo, mn);
    store_float3(hi, mx);
    UnitBoxFit fit = plan_fit(lo, hi);
    if (fit.mode == FitMode::ScaleInDouble) {
        fit_in_double(n, points, fit);
        return way_back(fit);
    }
    __m128 centre = load_float3(fit.centre);
    for (uint32_t i = 0; i < n; ++i) {
        __m128 p = _mm_sub_ps(load_float3(points[i]), centre);
        if (fit.mode == FitMode::Scale) p = _mm_mul_ps(p, _mm_set1_ps(fit.scale));
        store_float3(points[i], p);
    }
    return way_back(fit);
}

FileUnits fit_to_unit_box_plain(uint32_t n, Float3* points) {
    if (n == 0 || !points) return FileUnits{};
    Float3 lo = points[0], hi = points[0];
    for (uint32_t i = 1; i < n; ++i) {
        const Float3& p = points[i];
        if (p.x < lo.x) lo.x = p.x;
        if (p.y < lo.y) lo.y = p.y;
        if (p.z < lo.z) lo.z = p.z;
        if (p.x > hi.x) hi.x = p.x;
        if (p.y > hi.y) hi.y = p.y;
        if (p.z > hi.z) hi.z = p.z;
    }
    UnitBoxFit fit = plan_fit(lo, hi);
    if (fit.mode == FitMode::ScaleInDouble) {
        fit_in_double(n, points, fit);
        return way_back(fit);
    }
    for (uint32_t i = 0; i < n; ++i) {
        Float3& p = points[i];
        p = {p.x - fit.centre.x, p.y - fit.centre.y, p.z - fit.centre.z};
        if (fit.mode == FitMode::Scale) p = {p.x * fit.scale, p.y * fit.scale, p.z * fit.scale};
    }
    return way_back(fit);
}

FileUnits compose_file_units(const FileUnits& outer, const FileUnits& fit) {
    FileUnits units;
    units.scale = fit.scale * outer.scale;
    for (int k = 0; k < 3; ++k) units.offset[k] = fit.offset[k] * outer.scale + outer.offset[k];
    return units;
}
