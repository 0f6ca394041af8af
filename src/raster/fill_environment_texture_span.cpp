// Four-lane form of fill_environment_texture_span_plain: both texel indices from one
// register of (u, v, m1, m2), the bytes multiplied in 16-bit lanes.
#include "raster/bump_spans.h"

void fill_environment_texture_span(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end,
                                   const uint32_t* environment_map, const uint32_t* texture_map,
                                   const RasterTarget& target) {
    environment_texture_span(y, long_end, short_end, environment_map, texture_map, target);
}
