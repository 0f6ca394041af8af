// Four-lane form of fill_bump_texture_span_plain.
#include "raster/bump_spans.h"

// Forwards to bump_texture_span, which the direct path of fill_bump_texture_triangle also calls,
// so a change there reaches both.
void fill_bump_texture_span(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end,
                            const uint8_t* bump_map, const uint32_t* environment_map,
                            const uint32_t* texture_map, const RasterTarget& target) {
    bump_texture_span(y, long_end, short_end, bump_map, environment_map, texture_map, target);
}
