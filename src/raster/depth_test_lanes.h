// The depth test and masked stores of the integer fillers' span loops: groups of four and
// eight pixels, 32-bit depths, the nearer (smaller) depth wins.
#pragma once

#include <emmintrin.h>

// Stores four depths and pixels where `nearer` is set, keeping the others.
__attribute__((always_inline)) inline void store_nearer(__m128i* zp, __m128i* fp, __m128i nearer, __m128i z,
                                                        __m128i old_z, __m128i pixels) {
    _mm_storeu_si128(zp, _mm_or_si128(_mm_and_si128(nearer, z), _mm_andnot_si128(nearer, old_z)));
    _mm_storeu_si128(
        fp, _mm_or_si128(_mm_and_si128(nearer, pixels), _mm_andnot_si128(nearer, _mm_loadu_si128(fp))));
}

// Eight pixels at zp: depths z (pixels 0..3) and z + z4 (4..7) against the stored ones.
// mask has two bits per pixel that passes; when Masked only the lanes set in live_lo and
// live_hi may pass.
struct DepthTest8 {
    __m128i z_hi, old_lo, old_hi, nearer_lo, nearer_hi;
    int mask;
};

template <bool Masked>
__attribute__((always_inline)) inline DepthTest8 depth_test8(const __m128i* zp, __m128i z, __m128i z4,
                                                             __m128i live_lo, __m128i live_hi) {
    DepthTest8 t;
    t.z_hi = _mm_add_epi32(z, z4);
    t.old_lo = _mm_loadu_si128(zp);
    t.old_hi = _mm_loadu_si128(zp + 1);
    t.nearer_lo = _mm_cmpgt_epi32(t.old_lo, z);
    t.nearer_hi = _mm_cmpgt_epi32(t.old_hi, t.z_hi);
    if (Masked) {
        t.nearer_lo = _mm_and_si128(t.nearer_lo, live_lo);
        t.nearer_hi = _mm_and_si128(t.nearer_hi, live_hi);
    }
    t.mask = _mm_movemask_epi8(_mm_packs_epi32(t.nearer_lo, t.nearer_hi));
    return t;
}

// Stores the eight pixels lo (0..3) and hi (4..7) that passed t, with their depths. A
// group that every pixel passes stores without reading the old pixels: the same bytes.
template <bool Masked>
__attribute__((always_inline)) inline void store_group8(__m128i* zp, __m128i* fp, const DepthTest8& t,
                                                        __m128i z, __m128i lo, __m128i hi) {
    if (!Masked && t.mask == 0xFFFF) {
        _mm_storeu_si128(zp, z);
        _mm_storeu_si128(zp + 1, t.z_hi);
        _mm_storeu_si128(fp, lo);
        _mm_storeu_si128(fp + 1, hi);
    } else {
        store_nearer(zp, fp, t.nearer_lo, z, t.old_lo, lo);
        store_nearer(zp + 1, fp + 1, t.nearer_hi, t.z_hi, t.old_hi, hi);
    }
}
