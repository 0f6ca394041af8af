// Vertical red and white stripes, 16 texels wide, the same in every row.
#include "maps/map_generators.h"
#include "maps/texel.h"

void make_stripes_texture(Maps& maps) {
    const uint32_t white = pack_texel(255, 255, 255, 255);
    const uint32_t red = pack_texel(0, 0, 255, 0);
    for (int r = 0; r < MAP_SIZE; ++r) {
        uint32_t* row = maps.texture_map + r * MAP_SIZE;
        for (int c = 0; c < MAP_SIZE; ++c) row[c] = (c % 32 < 16) ? white : red;
    }
    maps.pending &= static_cast<MapSet>(~MAP_TEXTURE);
}
