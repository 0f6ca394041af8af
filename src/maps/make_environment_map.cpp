// The environment map: one soft round spot per light, radius 256 texels, saturated in a
// small core, over the light's t = 0 colour inside the 513 x 513 window around the spot.
// Rows are independent: the worker pool takes them in runs.
#include <algorithm>
#include <cmath>

#include "maps/map_generators.h"
#include "maps/texel.h"
#include "services/worker_group.h"

namespace {

constexpr double SPOT_GAIN = static_cast<double>(1.05f);  // a 32-bit constant

void environment_map_rows(Maps& maps, int first, int end) {
    // Spot offsets per light: px depends only on the column, py only on the row.
    int px[3][MAP_SIZE];
    for (int l = 0; l < 3; ++l) {
        const double centre_x = 256.0 * maps.light_table[l].direction[0];
        for (int c = 0; c < MAP_SIZE; ++c) px[l][c] = static_cast<int>(std::nearbyint((c - 256) - centre_x));
    }
    for (int r = first; r < end; ++r) {
        int py[3];
        for (int l = 0; l < 3; ++l)
            py[l] = static_cast<int>(std::nearbyint((r - 256) - 256.0 * maps.light_table[l].direction[1]));
        uint32_t* row = maps.environment_map + r * MAP_SIZE;
        for (int c = 0; c < MAP_SIZE; ++c) {
            uint8_t texel[3] = {0, 0, 0};
            for (int l = 0; l < 3; ++l) {
                const int x = px[l][c];
                const int y = py[l];
                if (x < -256 || y < -256 || x > 256 || y > 256) continue;
                const double dist = std::sqrt(static_cast<double>(x * x + y * y));
                double f = SPOT_GAIN * (256.0 - dist) / 256.0;
                if (f >= 1.0) f = 1.0;
                if (f <= 0.0) f = 0.0;
                uint8_t colour[3];
                light_color(f, maps.light_table[l], colour);
                for (int k = 0; k < 3; ++k) texel[k] = std::max(texel[k], colour[k]);
            }
            row[c] = pack_texel(texel[0], texel[1], texel[2], 255);
        }
    }
}

}  // namespace

void make_environment_map(Maps& maps) {
    constexpr int RUNS = 16;  // of 32 rows
    run_worker_group(
        RUNS, [&maps](int k) { environment_map_rows(maps, k * MAP_SIZE / RUNS, (k + 1) * MAP_SIZE / RUNS); });
    maps.pending &= static_cast<MapSet>(~MAP_ENVIRONMENT);
}
