// A plain white texture, so textured draw models show only their lighting.
#include "maps/map_generators.h"

void make_white_texture(Maps& maps) {
    for (uint32_t& texel : maps.texture_map) texel = 0xFFFFFFFFu;
    maps.pending &= static_cast<MapSet>(~MAP_TEXTURE);
}
