/*
 * Draws one textured row: setup turns the two ends into a run or rejects the row, and the pixel
 * loop then works from that row's frame and depth pointers.
 */
#include "raster/gouraud_texture_setup.h"

void fill_gouraud_texture_span_plain(int y, const GouraudTextureSpanEnd& long_end,
                                     const GouraudTextureSpanEnd& short_end, const uint32_t* texture_map,
                                     const RasterTarget& target) {
    GouraudTextureSpanRun run;
    if (!setup_gouraud_texture_span(y, long_end, short_end, target.ymin, target.ymax, target.width, run))
        return;
    // Widening y first keeps y * width from overflowing an int.
    uint32_t* frame_row = target.frame + static_cast<int64_t>(y) * target.width;
    int32_t* depth_row = target.zbuffer + static_cast<int64_t>(y) * target.width;
    draw_gouraud_texture_pixels(run, frame_row, depth_row, texture_map);
}
