// Lines, runs and rectangle outlines in 32-bit bitmaps.
#include "render/line_drawing.h"

namespace {

// trunc(dx * 65536 / rows), rows > 0: in 32 bits whenever dx * 65536 fits there (every
// bitmap narrower than 32768 pixels), which divides several times faster.
int64_t slope_16_16(int32_t dx, int32_t rows) {
    if (dx > -32768 && dx < 32768) return (dx * 65536) / rows;
    return (static_cast<int64_t>(dx) * 65536) / rows;
}

}  // namespace

void draw_run(int32_t y, int32_t xa, int32_t xb, uint32_t* dst, int32_t row_length, uint32_t colour) {
    const int32_t lo = xa < xb ? xa : xb;
    const int32_t hi = xa < xb ? xb : xa;
    uint32_t* row = dst + static_cast<int64_t>(y) * row_length;
    if (lo == hi) {
        row[lo] = colour;
        return;
    }
    for (int32_t x = lo; x < hi; ++x) row[x] = colour;
}

void draw_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t lx, int32_t ly, int32_t ux, int32_t uy,
               uint32_t* dst, int32_t row_length, uint32_t colour) {
    draw_line_in_rows(x0, y0, x1, y1, lx, ly, ux, uy, dst, row_length, colour, INT32_MIN, INT32_MAX);
}

void draw_line_in_rows(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t lx, int32_t ly, int32_t ux,
                       int32_t uy, uint32_t* dst, int32_t row_length, uint32_t colour, int32_t row_begin,
                       int32_t row_end) {
    // Whole lines only: an endpoint outside the bounds drops the line.
    const auto inside_x = [&](int32_t x) { return lx + 2 <= x && x <= ux - 1; };
    const auto inside_y = [&](int32_t y) { return ly + 2 <= y && y <= uy - 1; };
    if (!inside_x(x0) || !inside_x(x1) || !inside_y(y0) || !inside_y(y1)) return;

    if (y0 == y1) {
        if (y0 >= row_begin && y0 < row_end) draw_run(y0, x0, x1, dst, row_length, colour);
        return;
    }
    const bool first_is_bottom = y0 > y1;
    const int32_t x_b = first_is_bottom ? x0 : x1, y_b = first_is_bottom ? y0 : y1;
    const int32_t x_t = first_is_bottom ? x1 : x0, y_t = first_is_bottom ? y1 : y0;
    const int32_t first_row = y_t > row_begin ? y_t : row_begin;
    if (row_end <= first_row) return;
    const int32_t last_row = y_b < row_end - 1 ? y_b : row_end - 1;

    // 16.16 fixed point, in 64 bits so that wide bitmaps can't overflow the shift. The +1
    // in the denominator keeps the runs of dy + 1 rows inside [x_t, x_b]: truncation makes
    // |(dy + 1) * slope| <= |dx << 16|, and the 0x7FFF start stays below one pixel. Row y
    // starts at x(y - y_t) = start + (y - y_t) * slope exactly, so rows cut off above
    // change nothing below them.
    const int64_t slope = slope_16_16(x_b - x_t, y_b - y_t + 1);
    int64_t x = static_cast<int64_t>(x_t) * 65536 + 0x7FFF + int64_t(first_row - y_t) * slope;
    for (int32_t y = first_row; y <= last_row; ++y) {
        const int64_t x_next = x + slope;
        draw_run(y, static_cast<int32_t>(x >> 16), static_cast<int32_t>(x_next >> 16), dst, row_length,
                 colour);
        x = x_next;
    }
}

void draw_rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, uint32_t* dst,
                    int32_t row_width, int32_t width, int32_t height) {
    draw_line(x2, y2, x1, y2, 0, 0, width, height, dst, row_width, colour);
    draw_line(x2, y2, x2, y1, 0, 0, width, height, dst, row_width, colour);
    draw_line(x2, y1, x1, y1, 0, 0, width, height, dst, row_width, colour);
    draw_line(x1, y2, x1, y1, 0, 0, width, height, dst, row_width, colour);
}
