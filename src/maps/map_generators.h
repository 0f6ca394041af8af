// The generators of the maps and light tables in maps.h, and the random generator they
// share. Everything here runs on the window thread, at start-up or inside a command,
// never while a frame is being drawn; the light and environment maps split their rows
// over the worker pool, which changes no bit. The generators never fail; only make_maps
// allocates memory of its own (the Maps itself).
#pragma once

#include <cstdint>
#include <memory>

#include "maps/maps.h"

// Steps `random_seed` (seed = rotr16(seed + 0x9248, 3)) and returns
// (high 16 bits of ((hi - lo) mod 2^16) * seed) + lo, read as a signed 16-bit value.
// The result lies in [lo, hi) whenever lo < hi; next_random(s, lo, lo) returns lo; a
// negative width wraps (next_random(s, 0, -4) lies in 0 .. 65531 read as signed).
int16_t next_random(uint16_t& random_seed, int16_t lo, int16_t hi);
// The seed step of next_random.
inline uint16_t next_seed(uint16_t seed) {
    const uint16_t sum = static_cast<uint16_t>(seed + 0x9248u);
    return static_cast<uint16_t>((sum >> 3) | (sum << 13));
}
// The seed after `steps` calls of next_random from `random_seed`, whatever their widths.
uint16_t step_random_seed(uint16_t random_seed, uint32_t steps);

// Both light tables get their built-in starting values; the directions are not yet unit
// length (normalize_light_directions does that). Nothing else in `maps` changes.
void init_light_tables(Maps& maps);
// A fresh Maps: every map zero, `random_seed` 0, `fur_layers` null, both light tables at
// their built-in starting values, no map pending.
std::unique_ptr<Maps> make_maps();

// texture_map: every row is 16 white texels (0xFFFFFFFF) then 16 red (0x00FF0000), the
// pair 16 times: column c is white when c mod 32 < 16.
void make_stripes_texture(Maps& maps);
// texture_map: texel (r, c) is grey g = (r xor c) mod 256 with byte 3 = 0.
void make_xor_texture(Maps& maps);
// texture_map: every byte 255.
void make_white_texture(Maps& maps);

// Values of control "bumps".
constexpr uint8_t BUMPS_RANDOM = 0;   // "rand"
constexpr uint8_t BUMPS_TEXTURE = 1;  // "tex "

// One in-place smoothing pass over a height field of `count` texels (a power of two) in
// rows of `row_length`: walking i = 0 .. count-1, h[i] becomes the sum of its four
// index-order neighbours i-1, i+1, i-row_length, i+row_length (mod count) shifted right
// by 2. Neighbours already visited in this pass are read with their new values.
void smooth_heights_pass(uint8_t* heights, uint32_t count, uint32_t row_length);
// bump_map: heights from the texture (floor of the mean of bytes 0..2; a pending texture
// is built first) for BUMPS_TEXTURE, otherwise make_random_bump_map with random_seed.
void make_bump_map(Maps& maps, uint8_t bumps_value);
// bump_map: heights from next_random(seed, 0, 255) in index order, then four smoothing
// passes; `seed` ends after the last draw.
void make_random_bump_map(Maps& maps, uint16_t& seed);

// Draws new random light_table values (directions not yet unit length, exponent_mode
// untouched, fourth words of diffuse and ambient untouched) with per channel
// 1 <= ambient < diffuse < specular <= 254, then rebuilds light_shading_table from them.
void make_random_lights(Maps& maps);

// The colour of one light at cosine-like parameter t (normally 0 .. 1), channels blue,
// green, red: round-half-even of
//   specular * (t^8 * specular + t * diffuse + ambient) / (ambient + specular + diffuse),
// clamped to 0 .. 255. At t = 1 it equals the specular triple. Computed in double; float
// arguments convert exactly. A channel whose three weights are all 0 gives 0.
void light_color(double t, const LightRecord& light, uint8_t out[3]);

// light_map: texel (r, c) is the brightest colour per channel of the lights whose
// direction meets the normal n = ((c-256)/256, (r-256)/256, -sqrt|nx^2 + ny^2 - 1|) with
// 0 < dot < 1 (strict); byte 3 is 0. Reads light_table (directions unit length).
void make_light_map(Maps& maps);
// environment_map: each light paints a spot of radius 256 texels centred at 256 times its
// direction's x and y, brightest per channel; byte 3 is 255. Reads light_table.
void make_environment_map(Maps& maps);

// fur_layers: layer L (0 .. 8) replays next_random(0, L - 4) from seed 0x83A4, keeping the
// low byte; random_seed is left at the state after the last layer. Does nothing when
// fur_layers is null.
void make_fur_layers(Maps& maps);
// The layers of make_fur_layers into `fur_layers` (FUR_LAYER_COUNT * MAP_TEXELS bytes);
// returns the seed after the last layer.
uint16_t fill_fur_layers(uint8_t* fur_layers);

// A light_shading_table direction (all four lanes) is scaled to unit length with the
// deterministic reciprocal-square-root estimate; a zero vector stays zero.
void normalize_shading_direction(LightShadingRecord& record);
// One light_table direction made unit length with `normalize`.
void normalize_light_direction(LightRecord& light);
// Every light_table direction made unit length with `normalize`, then every
// light_shading_table direction with normalize_shading_direction.
void normalize_light_directions(Maps& maps);

// Values of control "texture".
constexpr uint8_t TEXTURE_STRIPES = 0;  // "str."
constexpr uint8_t TEXTURE_XOR = 1;      // "xor "
constexpr uint8_t TEXTURE_NONE = 2;     // "none" (white)

// The "texture" command: the texture chosen by `texture_value`, then make_bump_map with
// `bumps_value` in every case (so a texture-made bump map follows the new texture).
// An unknown value leaves the texture as it is and still rebuilds the bump map.
void texture_command(Maps& maps, uint8_t texture_value, uint8_t bumps_value);

// The start-up order: normalize_light_directions, environment map, light map, bump map
// with "rand", stripes texture, fur layers.
void build_maps_at_startup(Maps& maps);
// What the program does at start-up in place of build_maps_at_startup: the light tables
// and random_seed as that leaves them, and every map pending, so that the start-up costs
// only the maps the first frame reads.
void start_maps_lazily(Maps& maps);
// Builds the pending maps of `needed` with the contents build_maps_at_startup gives them,
// bit for bit; random_seed and the light tables stay as they are. Every reader of a map
// (the frame, the commands that read or change part of one) calls it first: a map left
// pending has not changed since start-up, so it equals what start-up would have made.
void ensure_maps(Maps& maps, MapSet needed);
// The "ran. light" command: make_random_lights, `normalize` on each light_table
// direction, make_light_map, make_environment_map.
void random_lights_command(Maps& maps);
