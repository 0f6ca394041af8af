// Four-neighbour box blur done in place: the left and upper neighbours a texel reads have
// already been replaced in this pass, which gives the bump map its slight diagonal drift.
#include "maps/map_generators.h"

void smooth_heights_pass(uint8_t* heights, uint32_t count, uint32_t row_length) {
    const uint32_t mask = count - 1;  // count is a power of two: index order wraps
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t sum = heights[(i - 1) & mask] + heights[(i + 1) & mask] +
                             heights[(i - row_length) & mask] + heights[(i + row_length) & mask];
        heights[i] = static_cast<uint8_t>(sum >> 2);  // sum <= 1020
    }
}
