// The shared 16-bit random generator: an additive step followed by a 3-bit rotation, and
// a multiply-high that scales the new seed to the requested width.
#include "maps/map_generators.h"

int16_t next_random(uint16_t& random_seed, int16_t lo, int16_t hi) {
    const uint16_t sum = static_cast<uint16_t>(random_seed + 0x9248u);
    random_seed = static_cast<uint16_t>((sum >> 3) | (sum << 13));
    const uint32_t width = static_cast<uint16_t>(hi - lo);
    const uint32_t product = width * random_seed;
    return static_cast<int16_t>(static_cast<uint16_t>((product >> 16) + static_cast<uint16_t>(lo)));
}
