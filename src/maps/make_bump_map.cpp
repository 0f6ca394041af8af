// The bump height field: random noise or the texture's brightness, smoothed four times.
#include "maps/map_generators.h"

namespace {

void smooth_four_times(Maps& maps) {
    for (int pass = 0; pass < 4; ++pass) smooth_heights_pass(maps.bump_map, MAP_TEXELS, MAP_SIZE);
    maps.pending &= static_cast<MapSet>(~MAP_BUMP);
}

}  // namespace

void make_random_bump_map(Maps& maps, uint16_t& seed) {
    // next_random(seed, 0, 255): the high half of 255 * seed.
    for (int i = 0; i < MAP_TEXELS; ++i) {
        seed = next_seed(seed);
        maps.bump_map[i] = static_cast<uint8_t>((255u * seed) >> 16);
    }
    smooth_four_times(maps);
}

void make_bump_map(Maps& maps, uint8_t bumps_value) {
    if (bumps_value != BUMPS_TEXTURE) {
        make_random_bump_map(maps, maps.random_seed);
        return;
    }
    ensure_maps(maps, MAP_TEXTURE);
    for (int i = 0; i < MAP_TEXELS; ++i) {
        const uint32_t t = maps.texture_map[i];
        const uint32_t sum = (t & 0xFFu) + ((t >> 8) & 0xFFu) + ((t >> 16) & 0xFFu);
        maps.bump_map[i] = static_cast<uint8_t>(sum / 3);
    }
    smooth_four_times(maps);
}
