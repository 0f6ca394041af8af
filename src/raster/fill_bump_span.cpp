// Four-lane form of fill_bump_span_plain: u, v, m1, m2 in one register, the depth test
// four pixels at a time.
#include "raster/bump_spans.h"

void fill_bump_span(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end, const uint8_t* bump_map,
                    const uint32_t* environment_map, const RasterTarget& target) {
    bump_span(y, long_end, short_end, bump_map, environment_map, target);
}
