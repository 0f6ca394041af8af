// The pixel loop of a Gouraud line run with the three colour channels (blue, green, red,
// and a zero lane) in one register, shared by draw_gouraud_run and the line walker, which
// keeps the running colour in the register from one run to the next.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>

// The columns [first, end) of the run between a and b (min .. max - 1, or the single
// column a when a = b), cut to [0, width).
inline void gouraud_run_columns(int a, int b, int width, int& first, int& end) {
    first = std::max(std::min(a, b), 0);
    end = std::min(a == b ? a + 1 : std::max(a, b), width);
}

// Writes row[first, end) from the running colour c, advancing it by s after each pixel.
// min(255, c) keeps NaN (the second operand) and takes 255 for anything above it, so the
// convert (NaN and overflow give INT32_MIN) and the two saturating packs round to nearest
// and saturate to 0..255 exactly as the one-channel twin does, NaN giving 0; byte 3 is 1.
inline void gouraud_run_lanes(uint32_t* row, int first, int end, __m128& c, __m128 s) {
    const __m128 top = _mm_set1_ps(255.0f);
    for (int x = first; x < end; ++x) {
        const __m128i r = _mm_cvtps_epi32(_mm_min_ps(top, c));
        const __m128i words = _mm_packs_epi32(r, r);
        const __m128i bytes = _mm_packus_epi16(words, words);
        row[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)) | 1u << 24;
        c = _mm_add_ps(c, s);
    }
}
