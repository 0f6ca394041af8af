// Three random lights. The order of the next_random calls is fixed, so one seed always
// gives the same lights.
#include "maps/map_generators.h"

// Fills light_table from the shared seed in a first pass, then derives light_shading_table from it
// in a second. Only the shading copy is normalized here; random_lights_command normalizes the
// light_table directions afterwards, before it rebuilds the maps.
void make_random_lights(Maps& maps) {
    uint16_t& seed = maps.random_seed;
    for (int l = 0; l < 3; ++l) {
        LightRecord& light = maps.light_table[l];
        // Draws of 0 to 799 give -1 to 0.9975.
        light.direction[0] = static_cast<float>(next_random(seed, 0, 800) - 400) / 400.0f;
        light.direction[1] = static_cast<float>(next_random(seed, 0, 800) - 400) / 400.0f;
        light.direction[2] = -static_cast<float>(next_random(seed, 0, 1000)) / 500.0f;
        // The fourth draw fills a word light_color does not read, yet it advances the seed, so
        // dropping it would change the draws that follow.
        for (int k = 0; k < 4; ++k)
            light.specular[k] = static_cast<uint16_t>(next_random(seed, 220, 255) & 0xFF);
        // The specular just drawn is at least 220, so the range starting at 100 is never empty.
        for (int k = 0; k < 3; ++k)
            light.diffuse[k] =
                static_cast<uint16_t>(next_random(seed, 100, static_cast<int16_t>(light.specular[k])));
        for (int k = 0; k < 3; ++k)
            light.ambient[k] =
                static_cast<uint16_t>(next_random(seed, 1, static_cast<int16_t>(light.diffuse[k])));
    }

    for (int l = 0; l < 3; ++l) {
        const LightRecord& light = maps.light_table[l];
        LightShadingRecord& shading = maps.light_shading_table[l];
        shading.direction[0] = light.direction[0];
        shading.direction[1] = light.direction[1];
        shading.direction[2] = light.direction[2] > 0.0f ? -light.direction[2] : light.direction[2];
        shading.direction[3] = 0.0f;
        // Lane 3 must be set by now, since all four lanes enter the length.
        normalize_shading_direction(shading);
        for (int k = 0; k < 3; ++k) {
            // Integer halving comes before the conversion: 253 gives 126.0.
            shading.diffuse_half[k] = static_cast<float>(light.diffuse[k] / 2);
            shading.ambient_half[k] = static_cast<float>(light.ambient[k] / 2);
            shading.specular[k] = static_cast<float>(light.specular[k]);
        }
        shading.diffuse_half[3] = 0.0f;
        shading.ambient_half[3] = 0.0f;
        shading.specular[3] = 0.0f;
    }
}
