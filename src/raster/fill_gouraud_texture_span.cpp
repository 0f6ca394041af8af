// Four-lane form of fill_gouraud_texture_span_plain.
#include "raster/gouraud_texture_span.h"

// Forwards to gouraud_texture_span, the routine that fill_gouraud_texture_triangle also uses for
// its rows, so both draw equal ends alike.
void fill_gouraud_texture_span(int y, const GouraudTextureSpanEnd& long_end,
                               const GouraudTextureSpanEnd& short_end, int16_t ymin, int16_t ymax,
                               const uint32_t* texture_map, uint32_t* frame, int32_t* zbuffer, int width) {
    gouraud_texture_span(y, long_end, short_end, ymin, ymax, texture_map, frame, zbuffer, width);
}
