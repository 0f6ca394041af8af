/*
 * Draws one row in which each visible pixel is an environment texel times a texture texel.
 * setup_bump_span supplies the half-open pixel range, the start values and the steps; the loop
 * then tests depth, fetches both texels and multiplies them.
 */
#include "raster/bump_setup.h"

void fill_environment_texture_span_plain(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end,
                                         int16_t ymin, int16_t ymax, const uint32_t* environment_map,
                                         const uint32_t* texture_map, uint32_t* frame, int32_t* zbuffer,
                                         int width) {
    BumpSpanRun run;
    if (!setup_bump_span(y, long_end, short_end, ymin, ymax, width, BumpDepthStep::Truncated, run)) return;
    uint32_t* frame_row = frame + static_cast<int64_t>(y) * width;
    int32_t* depth_row = zbuffer + static_cast<int64_t>(y) * width;
    BumpSpanEnd at = run.at;
    for (int x = run.x_begin; x < run.x_end; ++x) {
        // The test is strict, so at equal depth the pixel drawn earlier stays.
        if (at.depth < depth_row[x]) {
            const uint32_t environment = environment_map[wrapped_texel_index(at.m1, at.m2)];
            const uint32_t texel = texture_map[wrapped_texel_index(at.u, at.v)];
            frame_row[x] = modulate_bytes(environment, texel, 0x7) | 0xFF000000u;
            depth_row[x] = at.depth;
        }
        // Runs for hidden pixels too; otherwise the interpolated values would fall behind x.
        advance_bump_span(at, run.step);
    }
}
