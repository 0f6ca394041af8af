// A thin four-lane float wrapper with two forms: Sse4 (one SSE register) and Plain4 (four
// floats, one operation per lane). The triangle walkers carry (nx, ny, nz, 0) and
// (z, u, v, 0) in it, and the fur filler shades one pixel with its three colour channels in
// the lanes; code written over the lane type is instantiated for both, and the Plain4
// instantiation is the reference twin the tests compare bit for bit with the Sse4 one.
// pixel_group.h builds the four-pixels-at-once form of the other lit fillers on it.
//
// Every operation is defined lane by lane with the IEEE result of the SSE instruction,
// including its NaN rule (min and max return the second operand unless the first compares
// strictly smaller / larger), so both forms give the same bits. The rounding conversion
// uses the current rounding mode (round to nearest, ties to even, by default) in both.
//
// rsqrt is not the processor's estimate (whose bits differ between processors): it is a
// bit-pattern seed refined by two Newton steps, deterministic and within 5e-6 relative
// error, well inside the 1.5 * 2^-12 the shading is defined to.
#pragma once

#include <emmintrin.h>
#if defined(POLYVU_SSE3)
#include <pmmintrin.h>
#endif

#include <cmath>
#include <cstdint>
#include <cstring>

#include "geometry/float3_lanes.h"
#include "geometry/mesh_elements.h"
#include "raster/round_to_int.h"

constexpr uint32_t RSQRT_SEED_MAGIC = 0x5F375A86;

// ---- SSE form ----

struct Sse4 {
    __m128 v;
};

inline Sse4 operator+(Sse4 a, Sse4 b) { return {_mm_add_ps(a.v, b.v)}; }
inline Sse4 operator-(Sse4 a, Sse4 b) { return {_mm_sub_ps(a.v, b.v)}; }
inline Sse4 operator*(Sse4 a, Sse4 b) { return {_mm_mul_ps(a.v, b.v)}; }
inline Sse4 operator/(Sse4 a, Sse4 b) { return {_mm_div_ps(a.v, b.v)}; }
inline Sse4 lanes_min(Sse4 a, Sse4 b) { return {_mm_min_ps(a.v, b.v)}; }
inline Sse4 lanes_max(Sse4 a, Sse4 b) { return {_mm_max_ps(a.v, b.v)}; }

template <class V>
V lanes_set(float a, float b, float c, float d);
template <>
inline Sse4 lanes_set<Sse4>(float a, float b, float c, float d) {
    return {_mm_setr_ps(a, b, c, d)};
}
template <class V>
V lanes_splat(float a);
template <>
inline Sse4 lanes_splat<Sse4>(float a) {
    return {_mm_set1_ps(a)};
}
template <class V>
V lanes_load(const float* p);  // four floats, any alignment
template <>
inline Sse4 lanes_load<Sse4>(const float* p) {
    return {_mm_loadu_ps(p)};
}
template <class V>
V lanes_load3(const Float3& p);  // (x, y, z, 0)
template <>
inline Sse4 lanes_load3<Sse4>(const Float3& p) {
    return {load_float3(p)};
}

template <int k>
inline Sse4 lanes_broadcast(Sse4 a) {
    return {_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(k, k, k, k))};
}
template <int k>
inline float lanes_get(Sse4 a) {
    return _mm_cvtss_f32(_mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(k, k, k, k)));
}
// (a0 + a1) + (a2 + a3) in every lane.
inline Sse4 lanes_sum(Sse4 a) {
#if defined(POLYVU_SSE3)
    __m128 s = _mm_hadd_ps(a.v, a.v);  // a0+a1, a2+a3, a0+a1, a2+a3
    return {_mm_hadd_ps(s, s)};
#else
    __m128 s = _mm_add_ps(a.v, _mm_shuffle_ps(a.v, a.v, _MM_SHUFFLE(2, 3, 0, 1)));
    return {_mm_add_ps(s, _mm_shuffle_ps(s, s, _MM_SHUFFLE(1, 0, 3, 2)))};
#endif
}
inline Sse4 lanes_rsqrt(Sse4 x) {
    __m128i bits = _mm_sub_epi32(_mm_set1_epi32(static_cast<int>(RSQRT_SEED_MAGIC)),
                                 _mm_srli_epi32(_mm_castps_si128(x.v), 1));
    __m128 y = _mm_castsi128_ps(bits);
    const __m128 half_x = _mm_mul_ps(_mm_set1_ps(0.5f), x.v);
    const __m128 three_halves = _mm_set1_ps(1.5f);
    y = _mm_mul_ps(y, _mm_sub_ps(three_halves, _mm_mul_ps(_mm_mul_ps(half_x, y), y)));
    y = _mm_mul_ps(y, _mm_sub_ps(three_halves, _mm_mul_ps(_mm_mul_ps(half_x, y), y)));
    return {y};
}
// Lanes 0..3 rounded to integers (current rounding mode) and shifted right by `shift`,
// each saturated to 0..255 and packed into bytes 0..3.
inline uint32_t lanes_round_to_bytes(Sse4 a, int shift) {
    __m128i i = _mm_srai_epi32(_mm_cvtps_epi32(a.v), shift);
    i = _mm_packs_epi32(i, i);
    i = _mm_packus_epi16(i, i);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(i));
}
// Lanes rounded to integers (current rounding mode); out of range or NaN gives INT32_MIN.
inline void lanes_round(Sse4 a, int32_t out[4]) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_cvtps_epi32(a.v));
}

// ---- plain form ----

struct Plain4 {
    float f[4];
};

inline float lane_min(float a, float b) { return a < b ? a : b; }
inline float lane_max(float a, float b) { return a > b ? a : b; }

#define POLYVU_PLAIN4_LANEWISE(op_name, expr)   \
    inline Plain4 op_name(Plain4 a, Plain4 b) { \
        Plain4 r;                               \
        for (int i = 0; i < 4; ++i) {           \
            float x = a.f[i], y = b.f[i];       \
            r.f[i] = (expr);                    \
        }                                       \
        return r;                               \
    }
POLYVU_PLAIN4_LANEWISE(operator+, x + y)
POLYVU_PLAIN4_LANEWISE(operator-, x - y)
POLYVU_PLAIN4_LANEWISE(operator*, x* y)
POLYVU_PLAIN4_LANEWISE(operator/, x / y)
POLYVU_PLAIN4_LANEWISE(lanes_min, lane_min(x, y))
POLYVU_PLAIN4_LANEWISE(lanes_max, lane_max(x, y))
#undef POLYVU_PLAIN4_LANEWISE

template <>
inline Plain4 lanes_set<Plain4>(float a, float b, float c, float d) {
    return Plain4{{a, b, c, d}};
}
template <>
inline Plain4 lanes_splat<Plain4>(float a) {
    return Plain4{{a, a, a, a}};
}
template <>
inline Plain4 lanes_load<Plain4>(const float* p) {
    return Plain4{{p[0], p[1], p[2], p[3]}};
}
template <>
inline Plain4 lanes_load3<Plain4>(const Float3& p) {
    return Plain4{{p.x, p.y, p.z, 0.0f}};
}
template <int k>
inline Plain4 lanes_broadcast(Plain4 a) {
    return Plain4{{a.f[k], a.f[k], a.f[k], a.f[k]}};
}
template <int k>
inline float lanes_get(Plain4 a) {
    return a.f[k];
}
inline Plain4 lanes_sum(Plain4 a) {
    float s = (a.f[0] + a.f[1]) + (a.f[2] + a.f[3]);
    return Plain4{{s, s, s, s}};
}
inline float plain_rsqrt(float x) {
    uint32_t bits;
    std::memcpy(&bits, &x, 4);
    bits = RSQRT_SEED_MAGIC - (bits >> 1);
    float y;
    std::memcpy(&y, &bits, 4);
    const float half_x = 0.5f * x;
    y = y * (1.5f - (half_x * y) * y);
    y = y * (1.5f - (half_x * y) * y);
    return y;
}
inline Plain4 lanes_rsqrt(Plain4 x) {
    return Plain4{{plain_rsqrt(x.f[0]), plain_rsqrt(x.f[1]), plain_rsqrt(x.f[2]), plain_rsqrt(x.f[3])}};
}
inline int32_t plain_truncate_to_int(float x) {
    if (!(x >= -2147483648.0f && x < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(x);
}
inline uint32_t lanes_round_to_bytes(Plain4 a, int shift) {
    uint32_t word = 0;
    for (int i = 0; i < 4; ++i) {
        int32_t v = round_to_int32_plain(a.f[i]) >> shift;
        v = v < 0 ? 0 : (v > 255 ? 255 : v);
        word |= static_cast<uint32_t>(v) << (8 * i);
    }
    return word;
}
inline void lanes_round(Plain4 a, int32_t out[4]) {
    for (int i = 0; i < 4; ++i) out[i] = round_to_int32_plain(a.f[i]);
}
inline uint32_t bytes_add_saturated_plain(uint32_t a, uint32_t b) {
    uint32_t word = 0;
    for (int i = 0; i < 32; i += 8) {
        uint32_t s = ((a >> i) & 0xFF) + ((b >> i) & 0xFF);
        word |= (s > 255 ? 255 : s) << i;
    }
    return word;
}
