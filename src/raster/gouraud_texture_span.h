// The four-lane span of draw model 6 (the three colours in one register, multiplied with
// the texel bytes in 16-bit lanes), inline, so that the triangle's row walk keeps it in
// place; fill_gouraud_texture_span is the same routine as a call.
#pragma once

#include "raster/gouraud_texture_setup.h"
#include "raster/span_lanes.h"

__attribute__((always_inline)) inline void gouraud_texture_span(int y, const GouraudTextureSpanEnd& long_end,
                                                                const GouraudTextureSpanEnd& short_end,
                                                                const uint32_t* texture_map,
                                                                const RasterTarget& target) {
    GouraudTextureSpanRun run;
    if (!setup_gouraud_texture_span_lanes(y, long_end, short_end, target.ymin, target.ymax, target.width,
                                          run))
        return;
    uint32_t* frame_row = target.frame + static_cast<int64_t>(y) * target.width;
    int32_t* depth_row = target.zbuffer + static_cast<int64_t>(y) * target.width;
    if (run.x_end - run.x_begin < 4) {
        draw_gouraud_texture_pixels(run, frame_row, depth_row, texture_map);
        return;
    }
    __m128i colour = _mm_setr_epi32(run.at.blue, run.at.green, run.at.red, 0);
    __m128i coordinates = _mm_setr_epi32(run.at.u, run.at.v, 0, 0);
    const __m128i colour_step = _mm_setr_epi32(run.step.blue, run.step.green, run.step.red, 0);
    const __m128i coordinate_step = _mm_setr_epi32(run.step.u, run.step.v, 0, 0);
    const __m128i colour_step4 = _mm_slli_epi32(colour_step, 2);
    const __m128i coordinate_step4 = _mm_slli_epi32(coordinate_step, 2);
    const __m128i zero = _mm_setzero_si128();
    depth_tested_run(
        run.x_begin, run.x_end, run.at.depth, run.step.depth, depth_row,
        [&](int x, int32_t depth) {
            const uint32_t texel = texture_map[lane(texel_index_pairs(coordinates), 0)];
            // Low 16 bits of colour >> 8 in each word (sign-extend, then an exact pack).
            const __m128i whole = _mm_srai_epi32(_mm_slli_epi32(_mm_srai_epi32(colour, 8), 16), 16);
            const __m128i colour_words = _mm_packs_epi32(whole, zero);
            const __m128i texel_words = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(texel)), zero);
            const __m128i product = _mm_srli_epi16(_mm_mullo_epi16(texel_words, colour_words), 8);
            frame_row[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(product, zero)));
            depth_row[x] = depth;
        },
        [&](int n) {
            colour = _mm_add_epi32(colour, n == 1 ? colour_step : colour_step4);
            coordinates = _mm_add_epi32(coordinates, n == 1 ? coordinate_step : coordinate_step4);
        });
}
