// The RAW texture reader: a headerless 512 x 512 picture of 3 bytes per pixel, rows one
// after the other, copied into TextureMap.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes in a RAW texture file; any bytes after these are ignored.
constexpr size_t RAW_TEXTURE_BYTES = 512 * 512 * 3;  // 786432

// Texel t of `texture_map` (MAP_TEXELS words) gets bytes 3t, 3t+1, 3t+2 of `data` as
// bytes 0, 1, 2 (blue, green, red) and 0 as byte 3, so file row r becomes texture row r.
// Returns false and leaves the texture unchanged when size < RAW_TEXTURE_BYTES.
bool copy_raw_texture(const uint8_t* data, size_t size, uint32_t* texture_map);
