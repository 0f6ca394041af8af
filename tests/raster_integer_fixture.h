// A 64 x 64 view for the integer fillers: a frame pre-filled with a marker and an integer
// depth buffer at its clear value, so a test sees what a filler wrote and what it left.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "raster/fillers.h"
#include "render/pixel_buffers.h"

namespace raster_fixture {

constexpr int W = 64;
constexpr int H = 64;
constexpr int32_t Z_CLEAR = static_cast<int32_t>(Z_CLEAR_FIXED);
constexpr uint32_t UNTOUCHED = 0xDEADBEEF;

using Pixels = std::set<std::pair<int, int>>;

struct View {
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H, UNTOUCHED);
    std::vector<int32_t> z = std::vector<int32_t>(W * H, Z_CLEAR);
    uint32_t pixel(int x, int y) const { return frame[y * W + x]; }
    int32_t depth(int x, int y) const { return z[y * W + x]; }
    bool drawn(int x, int y) const { return z[y * W + x] != Z_CLEAR; }
    // The whole view, or rows [ymin, ymax) of it, as a filler's target.
    RasterTarget target(int16_t ymin = 0, int16_t ymax = H) {
        return RasterTarget{frame.data(), z.data(), W, ymin, ymax};
    }
    // The (x, y) of every pixel whose colour was written.
    Pixels written() const {
        Pixels out;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (pixel(x, y) != UNTOUCHED) out.insert({x, y});
        return out;
    }
};

}  // namespace raster_fixture
