// Random inputs shared by the filler tests that compare two forms of a filler on many
// random faces or spans: a seeded integer source and the three 512 x 512 maps.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "maps/maps.h"

namespace raster_random {

class Source {
public:
    explicit Source(uint32_t seed) : engine_(seed) {}
    // Uniform enough in [lo, hi] for test inputs; raw engine output keeps it the same on
    // every standard library.
    int32_t in(int32_t lo, int32_t hi) {
        const uint32_t range = static_cast<uint32_t>(hi) - static_cast<uint32_t>(lo) + 1u;
        return static_cast<int32_t>(static_cast<uint32_t>(lo) + engine_() % range);
    }

private:
    std::mt19937 engine_;
};

// Environment, texture and bump maps of random texels; the low bits mark the texel's
// position, so a texel read from a neighbour shows.
struct RandomMaps {
    std::vector<uint32_t> environment = std::vector<uint32_t>(MAP_TEXELS);
    std::vector<uint32_t> texture = std::vector<uint32_t>(MAP_TEXELS);
    std::vector<uint8_t> bump = std::vector<uint8_t>(MAP_TEXELS);
    explicit RandomMaps(Source& s) {
        for (int i = 0; i < MAP_TEXELS; ++i) {
            environment[i] = static_cast<uint32_t>(s.in(0, 0x7FFFFFFF)) * 2u + (i & 1);
            texture[i] = static_cast<uint32_t>(s.in(0, 0x7FFFFFFF)) * 2u + (i >> 1 & 1);
            bump[i] = static_cast<uint8_t>(s.in(0, 255));
        }
    }
};

}  // namespace raster_random
