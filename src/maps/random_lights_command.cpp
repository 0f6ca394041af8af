// "ran. light": new random lights and the two maps that are built from them.
#include "maps/map_generators.h"

void random_lights_command(Maps& maps) {
    make_random_lights(maps);
    for (LightRecord& light : maps.light_table) normalize_light_direction(light);
    make_light_map(maps);
    make_environment_map(maps);
}
