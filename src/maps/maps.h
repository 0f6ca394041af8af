// The 512 x 512 maps, the two light tables and the random generator state.
// Texel (row r, column c) has index r * 512 + c; readers that wrap mask with 0x3FFFF.
#pragma once

#include <cstdint>

constexpr int MAP_SIZE = 512;
constexpr int MAP_TEXELS = MAP_SIZE * MAP_SIZE;  // 262144
constexpr int FUR_LAYER_COUNT = 9;
constexpr int FUR_LAYERS_BYTES = 2365849;  // the block committed at start (9 layers fit)

struct LightRecord {
    float direction[3];  // view space, z never positive, unit length before maps are built
    uint16_t diffuse[4];
    uint16_t ambient[4];
    uint16_t specular[4];
    uint16_t exponent_mode;  // always 5: light_color uses the power 8
};

struct alignas(16) LightShadingRecord {
    float direction[4];  // (x, y, z, 0), unit length
    float diffuse_half[4];
    float ambient_half[4];
    float specular[4];
};

// The maps as bits of a set (MapSet): which ones a reader needs, which ones wait to be built.
using MapSet = uint8_t;
constexpr MapSet MAP_TEXTURE = 1;
constexpr MapSet MAP_LIGHT = 2;
constexpr MapSet MAP_ENVIRONMENT = 4;
constexpr MapSet MAP_BUMP = 8;
constexpr MapSet MAP_FUR = 16;
constexpr MapSet MAP_ALL = 31;

struct Maps {
    alignas(16) uint32_t texture_map[MAP_TEXELS];      // byte 0 blue, 1 green, 2 red
    alignas(16) uint32_t light_map[MAP_TEXELS];        // (blue, green, red, 0)
    alignas(16) uint32_t environment_map[MAP_TEXELS];  // (blue, green, red, 255)
    alignas(16) uint8_t bump_map[MAP_TEXELS];          // heights 0 .. 255
    uint8_t* fur_layers = nullptr;                     // FUR_LAYERS_BYTES, owned by the shell
    LightRecord light_table[3];
    LightShadingRecord light_shading_table[3];
    uint16_t random_seed = 0;
    // The maps whose start-up contents are still to be made: they hold zeros until a reader
    // asks for them (ensure_maps). Every builder that makes a whole map takes it off.
    MapSet pending = 0;
    uint16_t pending_bump_seed = 0;  // the seed the start-up bump map draws its heights from
};
