// The start-up maps made when they are first read. A pending map is the one start-up
// would have made: its inputs have not changed since then. The texture, the random
// bump heights (from the seed of start-up) and the fur layers depend on nothing that
// changes; the light and environment maps depend on the light table, and the only
// command that changes it ("ran. light") builds both maps itself, which takes them off.
#include "maps/map_generators.h"

void start_maps_lazily(Maps& maps) {
    normalize_light_directions(maps);
    // build_maps_at_startup draws one value per texel for the bump map and then, with a
    // fur block, replays the fur layers' seed sequence; the seed ends where those leave it.
    maps.pending_bump_seed = maps.random_seed;
    const uint16_t last_run_start = maps.fur_layers ? uint16_t(0x83A4) : maps.random_seed;
    maps.random_seed = step_random_seed(last_run_start, MAP_TEXELS);
    maps.pending = maps.fur_layers ? MAP_ALL : static_cast<MapSet>(MAP_ALL & ~MAP_FUR);
}

void ensure_maps(Maps& maps, MapSet needed) {
    const MapSet build = maps.pending & needed;
    if (build == 0) return;
    // Each builder below takes its own map off the pending set.
    if (build & MAP_TEXTURE) make_stripes_texture(maps);
    if (build & MAP_LIGHT) make_light_map(maps);
    if (build & MAP_ENVIRONMENT) make_environment_map(maps);
    if (build & MAP_BUMP) {
        uint16_t seed = maps.pending_bump_seed;
        make_random_bump_map(maps, seed);
    }
    if (build & MAP_FUR) {
        fill_fur_layers(maps.fur_layers);
        maps.pending &= static_cast<MapSet>(~MAP_FUR);
    }
}
