// Four-lane form of fill_gouraud_texture_span_plain.
#include "raster/gouraud_texture_span.h"

// Forwards to gouraud_texture_span, the routine the direct triangle path also calls for its rows,
// so a change there reaches both.
void fill_gouraud_texture_span(int y, const GouraudTextureSpanEnd& long_end,
                               const GouraudTextureSpanEnd& short_end, const uint32_t* texture_map,
                               const RasterTarget& target) {
    gouraud_texture_span(y, long_end, short_end, texture_map, target);
}
