// Unit-length directions for both light tables, before any map is built from them.
#include "geometry/vector_math.h"
#include "maps/map_generators.h"

void normalize_light_direction(LightRecord& light) {
    Float3 v{light.direction[0], light.direction[1], light.direction[2]};
    normalize(v);
    light.direction[0] = v.x;
    light.direction[1] = v.y;
    light.direction[2] = v.z;
}

void normalize_light_directions(Maps& maps) {
    for (LightRecord& light : maps.light_table) normalize_light_direction(light);
    for (LightShadingRecord& record : maps.light_shading_table) normalize_shading_direction(record);
}
