// One row run of the Gouraud line, the three colour channels in the lanes of one register.
#include <emmintrin.h>

#include <algorithm>

#include "raster/integer_fillers.h"

namespace {

// The columns [first, end) of the run between a and b, cut to [0, width).
void run_columns(int a, int b, int width, int& first, int& end) {
    first = std::max(std::min(a, b), 0);
    end = std::min(a == b ? a + 1 : std::max(a, b), width);
}

}  // namespace

int gouraud_run_pixels(int a, int b, int width) {
    int first, end;
    run_columns(a, b, width, first, end);
    return std::max(end - first, 0);
}

void draw_gouraud_run(int y, int a, int b, float colour[3], const float step[3], uint32_t* frame, int width) {
    int first, end;
    run_columns(a, b, width, first, end);
    if (first >= end) return;
    uint32_t* row = frame + static_cast<int64_t>(y) * width;
    __m128 c = _mm_setr_ps(colour[0], colour[1], colour[2], 0.0f);
    const __m128 s = _mm_setr_ps(step[0], step[1], step[2], 0.0f);
    // min(255, c) keeps NaN (the second operand) and takes 255 for anything above it, so
    // the convert (NaN and overflow give INT32_MIN) and the two saturating packs round to
    // nearest and saturate to 0..255 exactly as the plain twin does, NaN giving 0.
    const __m128 top = _mm_set1_ps(255.0f);
    for (int x = first; x < end; ++x) {
        const __m128i r = _mm_cvtps_epi32(_mm_min_ps(top, c));
        const __m128i words = _mm_packs_epi32(r, r);
        const __m128i bytes = _mm_packus_epi16(words, words);
        row[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes)) | 1u << 24;
        c = _mm_add_ps(c, s);
    }
    alignas(16) float out[4];
    _mm_store_ps(out, c);
    colour[0] = out[0];
    colour[1] = out[1];
    colour[2] = out[2];
}
