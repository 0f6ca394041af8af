// The RAW texture reader: file bytes into the texture map.
#include "objfiles/read_raw_texture.h"

#include "maps/maps.h"

// Packs three-byte pixels into 32-bit texels in one pass; the size check uses RAW_TEXTURE_BYTES
// but the loop counts MAP_TEXELS, so their agreement keeps the reads inside the checked bytes.
static_assert(RAW_TEXTURE_BYTES == 3 * static_cast<size_t>(MAP_TEXELS),
              "one file pixel of 3 bytes per texel");

bool copy_raw_texture(const uint8_t* data, size_t size, uint32_t* texture_map) {
    if (data == nullptr || size < RAW_TEXTURE_BYTES) return false;
    for (size_t t = 0; t < static_cast<size_t>(MAP_TEXELS); ++t) {
        const uint8_t* pixel = data + 3 * t;
        // Bytes 0x10, 0x20, 0x30 give 0x00302010, whatever the machine's byte order.
        texture_map[t] = static_cast<uint32_t>(pixel[0]) | (static_cast<uint32_t>(pixel[1]) << 8) |
                         (static_cast<uint32_t>(pixel[2]) << 16);
    }
    return true;
}
