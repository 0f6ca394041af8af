// Four-lane form of fill_bump_span_plain: u, v, m1, m2 in one register, the depth test
// four pixels at a time.
#include "raster/bump_spans.h"

void fill_bump_span(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end, int16_t ymin,
                    int16_t ymax, const uint8_t* bump_map, const uint32_t* environment_map, uint32_t* frame,
                    int32_t* zbuffer, int width) {
    bump_span(y, long_end, short_end, ymin, ymax, bump_map, environment_map, frame, zbuffer, width);
}
