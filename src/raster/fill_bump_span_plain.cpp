/*
 * Draws one row of a bump-mapped span: setup_bump_span turns the two edge ends into a pixel run,
 * or returns false to leave the row untouched, and draw_bump_pixels fills the run.
 */
#include "raster/bump_setup.h"

void fill_bump_span_plain(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end, int16_t ymin,
                          int16_t ymax, const uint8_t* bump_map, const uint32_t* environment_map,
                          uint32_t* frame, int32_t* zbuffer, int width) {
    BumpSpanRun run;
    if (!setup_bump_span(y, long_end, short_end, ymin, ymax, width, BumpDepthStep::Truncated, run)) return;
    uint32_t* frame_row = frame + static_cast<int64_t>(y) * width;
    int32_t* depth_row = zbuffer + static_cast<int64_t>(y) * width;
    draw_bump_pixels(run, frame_row, depth_row, bump_map, environment_map);
}
