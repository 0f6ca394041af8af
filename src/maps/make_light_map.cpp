// The light map: the colour of all three lights for every view-space normal, so the
// fillers shade a pixel with one lookup at column 255*nx + 255, row 255*ny + 255. Rows
// are independent: the worker pool takes them in runs.
#include <algorithm>
#include <cmath>

#include "maps/map_generators.h"
#include "maps/texel.h"
#include "services/worker_group.h"

namespace {

void light_map_rows(Maps& maps, int first, int end) {
    for (int r = first; r < end; ++r) {
        const double ny = (r - 256) / 256.0;
        const double ny2 = ny * ny;
        uint32_t* row = maps.light_map + r * MAP_SIZE;
        for (int c = 0; c < MAP_SIZE; ++c) {
            const double nx = (c - 256) / 256.0;
            // Outside the unit circle |...| keeps nz real; there n is longer than 1.
            const double nz = -std::sqrt(std::fabs(nx * nx + ny2 - 1.0));
            uint8_t texel[3] = {0, 0, 0};
            for (const LightRecord& light : maps.light_table) {
                const double d = light.direction[0] * nx + light.direction[1] * ny + light.direction[2] * nz;
                if (!(d > 0.0 && d < 1.0)) continue;
                uint8_t colour[3];
                light_color(d, light, colour);
                for (int k = 0; k < 3; ++k) texel[k] = std::max(texel[k], colour[k]);
            }
            row[c] = pack_texel(texel[0], texel[1], texel[2], 0);
        }
    }
}

}  // namespace

void make_light_map(Maps& maps) {
    constexpr int RUNS = 16;  // of 32 rows: the lit rows in the middle cost the most
    run_worker_group(
        RUNS, [&maps](int k) { light_map_rows(maps, k * MAP_SIZE / RUNS, (k + 1) * MAP_SIZE / RUNS); });
    maps.pending &= static_cast<MapSet>(~MAP_LIGHT);
}
