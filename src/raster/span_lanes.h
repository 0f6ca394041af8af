// Four-lane helpers of the integer spans (SSE2): the depth test of four pixels at once,
// byte modulation in 16-bit lanes and the bump neighbour indices. Each gives the same
// bits as the scalar rule it replaces.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "raster/raster_arithmetic.h"

// Visits the pixels x_begin <= x < x_end in groups of four: the group's new depths
// (depth + j * depth_step, mod 2^32) are compared with the stored ones in one step, and
// pixel(x, new_depth) runs, left to right, only for the pixels with new < stored. Before
// each following pixel advance(1) runs; a group with no visible pixel calls advance(4)
// once. The tail of fewer than four pixels is handled one by one, so nothing is read
// past x_end.
template <class Pixel, class Advance>
inline void depth_tested_run(int x_begin, int x_end, int32_t depth, int32_t depth_step,
                             const int32_t* depth_row, Pixel&& pixel, Advance&& advance) {
    __m128i depths =
        _mm_setr_epi32(depth, wrap_add(depth, depth_step), wrap_add(depth, wrap_mul(depth_step, 2)),
                       wrap_add(depth, wrap_mul(depth_step, 3)));
    const __m128i group_step = _mm_set1_epi32(wrap_mul(depth_step, 4));
    int x = x_begin;
    for (; x + 4 <= x_end; x += 4) {
        const __m128i stored = _mm_loadu_si128(reinterpret_cast<const __m128i*>(depth_row + x));
        const int visible = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(stored, depths)));
        if (visible == 0) {
            advance(4);
        } else {
            alignas(16) int32_t lane_depth[4];
            _mm_store_si128(reinterpret_cast<__m128i*>(lane_depth), depths);
            for (int j = 0; j < 4; ++j) {
                if (visible & (1 << j)) pixel(x + j, lane_depth[j]);
                advance(1);
            }
        }
        depths = _mm_add_epi32(depths, group_step);
    }
    int32_t d = _mm_cvtsi128_si32(depths);
    for (; x < x_end; ++x) {
        if (d < depth_row[x]) pixel(x, d);
        advance(1);
        d = wrap_add(d, depth_step);
    }
}

// (a_k * b_k) >> 8 for the four bytes of two texels, in 16-bit lanes.
inline uint32_t modulate_lanes(uint32_t a, uint32_t b) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i wa = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(a)), zero);
    const __m128i wb = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(b)), zero);
    const __m128i product = _mm_srli_epi16(_mm_mullo_epi16(wa, wb), 8);
    return static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(product, zero)));
}

// Texel indices of two coordinate pairs held as (column, row, column, row) in 24.8:
// lane 0 = ((row0 >> 8) * 512 + (column0 >> 8)) mod 262144 and lane 2 likewise for the
// second pair.
inline __m128i texel_index_pairs(__m128i coordinates) {
    const __m128i whole = _mm_srai_epi32(coordinates, 8);
    const __m128i rows = _mm_shuffle_epi32(_mm_slli_epi32(whole, 9), _MM_SHUFFLE(3, 3, 1, 1));
    return _mm_and_si128(_mm_add_epi32(whole, rows), _mm_set1_epi32(MAP_INDEX_MASK));
}

inline uint32_t lane(__m128i v, int k) {
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), v);
    return lanes[k];
}

// The bump-displaced environment texel of bump_environment_texel, with the four
// neighbour indices i - 1, i + 1, i - 512, i + 512 (mod 262144) formed in one step from
// the index pair of (u, v, m1, m2).
inline bool bump_environment_texel_lanes(__m128i coordinates, const uint8_t* bump_map,
                                         const uint32_t* environment_map, uint32_t& texel) {
    const __m128i whole = _mm_srai_epi32(coordinates, 8);
    const __m128i centre = _mm_shuffle_epi32(
        _mm_add_epi32(whole, _mm_shuffle_epi32(_mm_slli_epi32(whole, 9), _MM_SHUFFLE(3, 3, 1, 1))), 0);
    alignas(16) uint32_t n[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(n),
                    _mm_and_si128(_mm_add_epi32(centre, _mm_setr_epi32(-1, 1, -512, 512)),
                                  _mm_set1_epi32(MAP_INDEX_MASK)));
    const int gx = int(bump_map[n[0]]) - int(bump_map[n[1]]);
    const int gy = int(bump_map[n[2]]) - int(bump_map[n[3]]);
    alignas(16) int32_t w[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(w), whole);
    const int32_t row = w[3] + gy;
    const int32_t column = w[2] + gx;
    if (row < 0 || column < 0 || row > 512 || column > 512) return false;
    const int32_t index = row * 512 + column;
    if (index >= 512 * 512) return false;
    texel = environment_map[index];
    return true;
}
