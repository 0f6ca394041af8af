// trunc(n / d) of 32-bit integers several at a time, in double precision. For |n| <= 2^31
// and 0 < d < 2^31 the rounded double quotient lies within |n| / d * 2^-53 < 1 / d of the
// true one, and a quotient that is no integer lies at least 1 / d from the next integer,
// so truncating the double gives exactly the integer division's result. Two double
// divisions of two lanes each cost less than four integer divisions.
#pragma once

#include <emmintrin.h>

#include <cstdint>

// trunc(n_k / d) for the four lanes of n; d > 0.
inline __m128i truncating_quotients(__m128i n, int32_t d) {
    const __m128d divisor = _mm_set1_pd(static_cast<double>(d));
    const __m128i low = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(n), divisor));
    const __m128i high =
        _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(n, _MM_SHUFFLE(1, 0, 3, 2))), divisor));
    return _mm_unpacklo_epi64(low, high);
}

// The same for lanes 0 and 1 only (lanes 2 and 3 of the result are 0).
inline __m128i truncating_quotients2(__m128i n, int32_t d) {
    return _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(n), _mm_set1_pd(static_cast<double>(d))));
}
