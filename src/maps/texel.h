// Packing of one 4-byte texel: byte 0 blue, 1 green, 2 red, 3 the fourth byte, so a texel
// read as a little-endian word is 0xAARRGGBB and copies straight into FrameBuffer.
#pragma once

#include <cstdint>

inline uint32_t pack_texel(uint32_t blue, uint32_t green, uint32_t red, uint32_t fourth) {
    return blue | (green << 8) | (red << 16) | (fourth << 24);
}
