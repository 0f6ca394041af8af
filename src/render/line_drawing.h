// The one 2-D line routine of the system, its horizontal runs and rectangle outlines,
// drawn into 32-bit bitmaps: the frame (line models, overlays) and the panel bitmaps.
// Pixels are 0x00RRGGBB words, rows top to bottom; `row_width` / `row_length` is the
// distance in pixels from one row to the next.
#pragma once

#include <cstdint>

// Line from (x0, y0) to (x1, y1) in `colour`. Drawn only when both endpoints satisfy
// lx + 2 <= x <= ux - 1 and ly + 2 <= y <= uy - 1; otherwise nothing is written (no
// clipping). Callers pass (0, 0) and (width, height) of the bitmap. A horizontal line is
// one draw_run; any other line is drawn as one run per row from the upper to the lower
// endpoint, x stepping by a 16.16 slope (dx << 16) / (dy + 1) from (x_top << 16) + 0x7FFF.
// A steep line gets one pixel per row. Every pixel written lies inside the bounds.
void draw_line(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t lx, int32_t ly, int32_t ux, int32_t uy,
               uint32_t* dst, int32_t row_length, uint32_t colour);

// The runs of that line on the rows row_begin <= y < row_end only, exactly as the whole
// line draws them there (row_end is exclusive; INT32_MIN, INT32_MAX take every row).
void draw_line_in_rows(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t lx, int32_t ly, int32_t ux,
                       int32_t uy, uint32_t* dst, int32_t row_length, uint32_t colour, int32_t row_begin,
                       int32_t row_end);

// One horizontal run on row y: the pixels lo <= x < hi, lo and hi being the smaller and
// larger of xa and xb, or the single pixel lo when they are equal. No bounds test.
void draw_run(int32_t y, int32_t xa, int32_t xb, uint32_t* dst, int32_t row_length, uint32_t colour);

// Outline of the rectangle (x1, y1)-(x2, y2) as the four lines (x2, y2)-(x1, y2),
// (x2, y2)-(x2, y1), (x2, y1)-(x1, y1), (x1, y2)-(x1, y1), each with the bounds
// (0, 0)-(width, height); a side with an endpoint out of bounds is dropped.
void draw_rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, uint32_t* dst,
                    int32_t row_width, int32_t width, int32_t height);
