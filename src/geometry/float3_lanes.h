// Moving a Float3 in and out of a four-lane register without touching the bytes after it.
//
// The object blocks carry slack after their last element, but callers also pass small
// arrays of their own (control points, test fixtures); these loads and stores read and
// write exactly 12 bytes, so no array needs slack. Lane 3 is loaded as 0 and never stored.
#pragma once

#include <emmintrin.h>

#include "geometry/mesh_elements.h"

inline __m128 load_float3(const Float3& p) {
    // movq: an unaligned 8-byte load (a Float3 is only 4-byte aligned).
    __m128 xy = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&p.x)));  // x y 0 0
    __m128 z = _mm_load_ss(&p.z);                                                           // z 0 0 0
    return _mm_movelh_ps(xy, z);                                                            // x y z 0
}

inline __m128 load_float3(const float* p) { return load_float3(*reinterpret_cast<const Float3*>(p)); }

inline void store_float3(Float3& p, __m128 v) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&p.x), _mm_castps_si128(v));
    _mm_store_ss(&p.z, _mm_movehl_ps(v, v));
}

// (a.y b.z - a.z b.y, a.z b.x - a.x b.z, a.x b.y - a.y b.x), lane by lane the same
// products and differences as the scalar cross, so the bits agree.
inline __m128 cross_lanes(__m128 a, __m128 b) {
    __m128 a_yzx = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 0, 2, 1));
    __m128 b_zxy = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 1, 0, 2));
    __m128 a_zxy = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 1, 0, 2));
    __m128 b_yzx = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 0, 2, 1));
    return _mm_sub_ps(_mm_mul_ps(a_yzx, b_zxy), _mm_mul_ps(a_zxy, b_yzx));
}
