#include "raster/integer_fillers.h"
#include "raster/raster_arithmetic.h"

namespace {

// (t * c) >> 8 with the 16-bit product of the four-lane form: exact for light colours up
// to 254, defined (wrapping) for anything larger.
uint32_t scale_byte(uint32_t texel, int shift, int32_t colour_fixed) {
    const uint32_t t = (texel >> shift) & 0xFFu;
    const uint32_t c = static_cast<uint16_t>(colour_fixed >> 8);
    return (static_cast<uint16_t>(t * c) >> 8) << shift;
}

}  // namespace

void fill_gouraud_texture_span(int y, const GouraudTextureSpanEnd& long_end,
                               const GouraudTextureSpanEnd& short_end, int16_t ymin,
                               int16_t ymax, const uint32_t* texture_map, uint32_t* frame,
                               int32_t* zbuffer, int width) {
    if (y < ymin || y >= ymax) return;
    const int x_long = long_end.x >> 8;
    const int x_short = short_end.x >> 8;
    if (x_long == x_short) return;
    const bool long_is_left = x_long < x_short;
    const GouraudTextureSpanEnd& left = long_is_left ? long_end : short_end;
    const GouraudTextureSpanEnd& right = long_is_left ? short_end : long_end;
    int x_left = long_is_left ? x_long : x_short;
    int x_right = long_is_left ? x_short : x_long;
    if (x_left >= width || x_right <= 0) return;

    const int dx = x_right - x_left;
    GouraudTextureSpanEnd step;
    step.x = 0;
    step.depth = sub32(right.depth, left.depth) / dx;
    step.blue = sub32(right.blue, left.blue) / dx;
    step.green = sub32(right.green, left.green) / dx;
    step.red = sub32(right.red, left.red) / dx;
    step.u = sub32(right.u, left.u) / dx;
    step.v = sub32(right.v, left.v) / dx;

    GouraudTextureSpanEnd at = left;
    if (x_left < 0) {
        const int32_t skipped = -x_left;
        at.depth = add32(at.depth, mul32(step.depth, skipped));
        at.blue = add32(at.blue, mul32(step.blue, skipped));
        at.green = add32(at.green, mul32(step.green, skipped));
        at.red = add32(at.red, mul32(step.red, skipped));
        at.u = add32(at.u, mul32(step.u, skipped));
        at.v = add32(at.v, mul32(step.v, skipped));
        x_left = 0;
    }
    if (x_right > width) x_right = width;

    uint32_t* frame_row = frame + static_cast<int64_t>(y) * width;
    int32_t* depth_row = zbuffer + static_cast<int64_t>(y) * width;
    for (int x = x_left; x < x_right; ++x) {
        if (at.depth < depth_row[x]) {
            const uint32_t texel = texture_map[wrapped_texel_index(at.u, at.v)];
            frame_row[x] = scale_byte(texel, 0, at.blue) | scale_byte(texel, 8, at.green) |
                           scale_byte(texel, 16, at.red);
            depth_row[x] = at.depth;
        }
        at.depth = add32(at.depth, step.depth);
        at.blue = add32(at.blue, step.blue);
        at.green = add32(at.green, step.green);
        at.red = add32(at.red, step.red);
        at.u = add32(at.u, step.u);
        at.v = add32(at.v, step.v);
    }
}
