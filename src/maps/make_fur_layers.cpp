// The fur layers: every layer replays the same seed sequence with its own width, so the
// layers are correlated and the strands line up from layer to layer.
#include "maps/map_generators.h"

void make_fur_layers(Maps& maps) {
    if (maps.fur_layers == nullptr) return;
    for (int layer = 0; layer < FUR_LAYER_COUNT; ++layer) {
        maps.random_seed = 0x83A4;
        uint8_t* bytes = maps.fur_layers + static_cast<size_t>(layer) * MAP_TEXELS;
        const int16_t width = static_cast<int16_t>(layer - 4);  // layers 0..3 wrap to 65532..65535
        for (int i = 0; i < MAP_TEXELS; ++i)
            bytes[i] = static_cast<uint8_t>(next_random(maps.random_seed, 0, width));
    }
}
