// The grey xor pattern; it repeats every 256 texels along rows and columns.
#include "maps/map_generators.h"
#include "maps/texel.h"

void make_xor_texture(Maps& maps) {
    for (uint32_t r = 0; r < MAP_SIZE; ++r) {
        for (uint32_t c = 0; c < MAP_SIZE; ++c) {
            const uint32_t g = (r ^ c) & 0xFFu;
            maps.texture_map[r * MAP_SIZE + c] = pack_texel(g, g, g, 0);
        }
    }
    maps.pending &= static_cast<MapSet>(~MAP_TEXTURE);
}
