// The plain twin of draw_gouraud_run: one channel at a time.
#include <algorithm>

#include "raster/integer_fillers.h"
#include "raster/raster_arithmetic.h"

namespace {

// Rounded to nearest (ties to even) and saturated to 0..255; NaN gives 0, as the
// four-lane convert-and-pack does.
uint32_t channel_byte(float value) {
    const int32_t rounded = nearest_int32(value);
    if (rounded == INT32_MIN) return value > 0.0f ? 255u : 0u;
    return static_cast<uint32_t>(std::clamp(rounded, 0, 255));
}

}  // namespace

void draw_gouraud_run_plain(int y, int a, int b, float colour[3], const float step[3], uint32_t* frame,
                            int width) {
    const int first = std::max(std::min(a, b), 0);
    const int end = std::min(a == b ? a + 1 : std::max(a, b), width);
    uint32_t* row = frame + static_cast<int64_t>(y) * width;
    for (int x = first; x < end; ++x) {
        row[x] =
            channel_byte(colour[0]) | channel_byte(colour[1]) << 8 | channel_byte(colour[2]) << 16 | 1u << 24;
        for (int k = 0; k < 3; ++k) colour[k] += step[k];
    }
}
