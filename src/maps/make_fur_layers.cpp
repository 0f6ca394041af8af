// The fur layers: every layer replays the same seed sequence with its own width, so the
// layers are correlated and the strands line up from layer to layer. The sequence is
// stepped once per run of texels and scaled into all nine layers, each value as
// next_random(0, width) gives it: the high half of width * seed, low byte kept.
#include "maps/map_generators.h"

uint16_t fill_fur_layers(uint8_t* fur_layers) {
    constexpr int RUN = 4096;
    static_assert(MAP_TEXELS % RUN == 0, "whole runs");
    uint16_t seed = 0x83A4;
    uint16_t seeds[RUN];
    for (int first = 0; first < MAP_TEXELS; first += RUN) {
        for (int i = 0; i < RUN; ++i) {
            seed = next_seed(seed);
            seeds[i] = seed;
        }
        for (int layer = 0; layer < FUR_LAYER_COUNT; ++layer) {
            const uint32_t width = static_cast<uint16_t>(layer - 4);  // layers 0..3 wrap to 65532..65535
            uint8_t* bytes = fur_layers + static_cast<size_t>(layer) * MAP_TEXELS + first;
            for (int i = 0; i < RUN; ++i) bytes[i] = static_cast<uint8_t>((width * seeds[i]) >> 16);
        }
    }
    return seed;
}

void make_fur_layers(Maps& maps) {
    if (maps.fur_layers == nullptr) return;
    maps.random_seed = fill_fur_layers(maps.fur_layers);
    maps.pending &= static_cast<MapSet>(~MAP_FUR);
}
