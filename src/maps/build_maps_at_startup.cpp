// The start-up order of the map builders. The bump map comes before any texture exists,
// so it is always made from random heights starting at seed 0.
#include "maps/map_generators.h"

void build_maps_at_startup(Maps& maps) {
    normalize_light_directions(maps);
    make_environment_map(maps);
    make_light_map(maps);
    make_bump_map(maps, BUMPS_RANDOM);
    make_stripes_texture(maps);
    make_fur_layers(maps);
}
