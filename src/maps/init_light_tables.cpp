// The built-in lights. The shading table has starting values of its own that are not
// derived from light_table until "ran. light" rebuilds it.
#include "maps/map_generators.h"

void init_light_tables(Maps& maps) {
    // direction, diffuse, ambient, specular (blue, green, red, 0), exponent_mode
    maps.light_table[0] = {{0.0f, 0.0f, -1.0f}, {51, 71, 11, 0}, {15, 99, 17, 0}, {255, 255, 5, 0}, 5};
    maps.light_table[1] = {{-0.5f, -0.5f, -1.0f}, {1, 255, 1, 0}, {1, 1, 1, 0}, {255, 255, 255, 0}, 5};
    maps.light_table[2] = {{0.5f, 0.5f, -1.0f}, {13, 1, 1, 0}, {70, 30, 70, 0}, {25, 255, 255, 0}, 5};

    // direction, diffuse_half, ambient_half, specular

    maps.light_shading_table[0] = {
        {0.0f, 0.0f, -1.0f, 0.0f}, {50, 49, 44, 0}, {30, 41, 30, 0}, {255, 255, 5, 1}};
    maps.light_shading_table[1] = {
        {-0.5f, -0.5f, -1.0f, 0.0f}, {32, 27, 17, 0}, {1, 1, 1, 0}, {255, 255, 255, 0}};
    maps.light_shading_table[2] = {{0.5f, 0.5f, -1.0f, 0.0f}, {13, 1, 1, 0}, {7, 3, 7, 0}, {25, 255, 255, 0}};
}

std::unique_ptr<Maps> make_maps() {
    // Value-initialisation zero-fills every array before the member initialisers run.
    auto maps = std::make_unique<Maps>();
    init_light_tables(*maps);
    return maps;
}
