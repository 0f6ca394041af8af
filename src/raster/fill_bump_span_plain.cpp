/*
 * Draws one row: setup_bump_span turns the two edge ends into a run, and draw_bump_pixels draws it
 * with the bump and environment maps. When setup reports false, frame and depth buffer stay
 * untouched.
 */
#include "raster/bump_setup.h"

void fill_bump_span_plain(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end,
                          const uint8_t* bump_map, const uint32_t* environment_map,
                          const RasterTarget& target) {
    BumpSpanRun run;
    if (!setup_bump_span(y, long_end, short_end, target.ymin, target.ymax, target.width,
                         BumpDepthStep::Truncated, run))
        return;
    // The row offset is multiplied in 64 bits, so a large y * width cannot overflow int.
    uint32_t* frame_row = target.frame + static_cast<int64_t>(y) * target.width;
    int32_t* depth_row = target.zbuffer + static_cast<int64_t>(y) * target.width;
    draw_bump_pixels(run, frame_row, depth_row, bump_map, environment_map);
}
