// Rounding and texel helpers of the raster fillers; the modulo-2^32 arithmetic of their
// walkers and steps is the basic fillers' (raster/fixed_point.h).
#pragma once

#include <cmath>
#include <cstdint>

#include "raster/fixed_point.h"
#include "raster/round_to_int.h"

constexpr uint32_t MAP_INDEX_MASK = 0x3FFFF;  // index mod 262144 of a 512 x 512 map

// Float to int32, nearest with ties to even, as the processor's conversion does: NaN and
// values outside the int32 range give INT32_MIN (the "integer indefinite" value). One
// conversion instruction; round_to_int32_plain is the same rule without it.
inline int32_t nearest_int32(float f) { return round_to_int32(f); }

// The texel index (row >> 8) * 512 + (column >> 8) of two 24.8 coordinates, mod 262144.
inline uint32_t wrapped_texel_index(int32_t column, int32_t row) {
    return (static_cast<uint32_t>(row >> 8) * 512u + static_cast<uint32_t>(column >> 8)) & MAP_INDEX_MASK;
}

// (a_k * b_k) >> 8 per byte k of two texels, for the bytes selected by `byte_mask`
// (bit k set: byte k is modulated); other bytes are 0.
inline uint32_t modulate_bytes(uint32_t a, uint32_t b, unsigned byte_mask) {
    uint32_t out = 0;
    for (unsigned k = 0; k < 4; ++k) {
        if (!(byte_mask & (1u << k))) continue;
        uint32_t p = ((a >> (8 * k)) & 0xFFu) * ((b >> (8 * k)) & 0xFFu);
        out |= (p >> 8) << (8 * k);
    }
    return out;
}
