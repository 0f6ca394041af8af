// The bump height field: random noise or the texture's brightness, smoothed four times.
#include "maps/map_generators.h"

void make_bump_map(Maps& maps, uint8_t bumps_value) {
    if (bumps_value == BUMPS_TEXTURE) {
        for (int i = 0; i < MAP_TEXELS; ++i) {
            const uint32_t t = maps.texture_map[i];
            const uint32_t sum = (t & 0xFFu) + ((t >> 8) & 0xFFu) + ((t >> 16) & 0xFFu);
            maps.bump_map[i] = static_cast<uint8_t>(sum / 3);
        }
    } else {
        for (int i = 0; i < MAP_TEXELS; ++i)
            maps.bump_map[i] = static_cast<uint8_t>(next_random(maps.random_seed, 0, 255));
    }
    for (int pass = 0; pass < 4; ++pass) smooth_heights_pass(maps.bump_map, MAP_TEXELS, MAP_SIZE);
}
