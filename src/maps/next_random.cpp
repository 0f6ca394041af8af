// The shared 16-bit random generator: an additive step followed by a 3-bit rotation, and
// a multiply-high that scales the new seed to the requested width.
#include "maps/map_generators.h"

int16_t next_random(uint16_t& random_seed, int16_t lo, int16_t hi) {
    random_seed = next_seed(random_seed);
    const uint32_t width = static_cast<uint16_t>(hi - lo);
    const uint32_t product = width * random_seed;
    return static_cast<int16_t>(static_cast<uint16_t>((product >> 16) + static_cast<uint16_t>(lo)));
}

uint16_t step_random_seed(uint16_t random_seed, uint32_t steps) {
    for (uint32_t i = 0; i < steps; ++i) random_seed = next_seed(random_seed);
    return random_seed;
}
