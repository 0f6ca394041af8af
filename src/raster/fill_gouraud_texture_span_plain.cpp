/*
 * Draws one row of texture modulated by interpolated colour. setup_gouraud_texture_span builds the
 * pixel run from the two edge ends, or returns false when the row is to be left alone, and
 * draw_gouraud_texture_pixels fills it.
 */
#include "raster/gouraud_texture_setup.h"

void fill_gouraud_texture_span_plain(int y, const GouraudTextureSpanEnd& long_end,
                                     const GouraudTextureSpanEnd& short_end, int16_t ymin, int16_t ymax,
                                     const uint32_t* texture_map, uint32_t* frame, int32_t* zbuffer,
                                     int width) {
    GouraudTextureSpanRun run;
    if (!setup_gouraud_texture_span(y, long_end, short_end, ymin, ymax, width, run)) return;
    uint32_t* frame_row = frame + static_cast<int64_t>(y) * width;
    int32_t* depth_row = zbuffer + static_cast<int64_t>(y) * width;
    draw_gouraud_texture_pixels(run, frame_row, depth_row, texture_map);
}
