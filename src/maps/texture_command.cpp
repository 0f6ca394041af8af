// "texture": regenerate the chosen texture and the bump map that may be made from it.
#include "maps/map_generators.h"

void texture_command(Maps& maps, uint8_t texture_value, uint8_t bumps_value) {
    switch (texture_value) {
    case TEXTURE_STRIPES: make_stripes_texture(maps); break;
    case TEXTURE_XOR: make_xor_texture(maps); break;
    case TEXTURE_NONE: make_white_texture(maps); break;
    default: break;
    }
    make_bump_map(maps, bumps_value);
}
