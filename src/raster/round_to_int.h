// The one float-to-integer conversion of the renderer, overlays and editors.
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <cstdint>

// The nearest 32-bit integer, ties to even (the processor's default rounding); NaN and
// values that have no 32-bit integer give INT32_MIN, which every screen test rejects.
inline int32_t round_to_int32(float v) { return _mm_cvtss_si32(_mm_set_ss(v)); }

// The same result without the conversion instruction, for the plain twins of the SIMD
// routines.
inline int32_t round_to_int32_plain(float v) {
    if (!(v >= -2147483648.0f && v < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(std::nearbyint(v));
}
