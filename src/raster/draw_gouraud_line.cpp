// Draw model 9 "Gouraud Shaded Line": a line with its colour interpolated in floating
// point, drawn as one run per row with x in 16.16 fixed point.
//
// A band of rows draws its part of the line from the line's own state at the band's first
// row: x(k) there follows from k alone, and the running colour is carried through the same
// additions, one per pixel of the rows above, that the whole line makes before it gets
// there, so every pixel in the band gets the bits the whole line gives it.
#include <algorithm>
#include <cstdlib>

#include "geometry/vector_math.h"
#include "raster/gouraud_run_lanes.h"
#include "raster/integer_fillers.h"
#include "raster/raster_arithmetic.h"

namespace {

bool inside_view(int x, int y, int width, int height) { return x >= 0 && x < width && y >= 0 && y < height; }

}  // namespace

void draw_gouraud_line(int x_a, int y_a, const float colour_a[3], int x_b, int y_b, const float colour_b[3],
                       uint32_t* frame, int width, int height) {
    draw_gouraud_line_in_rows(x_a, y_a, colour_a, x_b, y_b, colour_b, frame, width, height, 0, height);
}

void draw_gouraud_line_in_rows(int x_a, int y_a, const float colour_a[3], int x_b, int y_b,
                               const float colour_b[3], uint32_t* frame, int width, int height, int row_begin,
                               int row_end) {
    if (!inside_view(x_a, y_a, width, height) || !inside_view(x_b, y_b, width, height)) return;
    // U is the upper endpoint; on equal rows the edge's first vertex.
    const bool a_is_up = y_a <= y_b;
    const int x_u = a_is_up ? x_a : x_b, y_u = a_is_up ? y_a : y_b;
    const int x_d = a_is_up ? x_b : x_a, y_d = a_is_up ? y_b : y_a;
    const int first_row = std::max(y_u, row_begin);
    const int end_row = std::min(y_d + 1, row_end);
    if (first_row >= end_row) return;
    const float* colour_u = a_is_up ? colour_a : colour_b;
    const float* colour_d = a_is_up ? colour_b : colour_a;

    const int n = std::max(std::abs(x_d - x_u), y_d - y_u);
    const float* colour = colour_u;
    float step[3] = {0.0f, 0.0f, 0.0f};
    if (n > 0) {
        const float reciprocal = approx_reciprocal(static_cast<float>(n));
        for (int k = 0; k < 3; ++k) step[k] = (colour_d[k] - colour_u[k]) * reciprocal;
    }

    const int rows = y_d - y_u + 1;
    // Both endpoints lie in the view, so |dx| * 65536 fits in 32 bits for any view
    // narrower than 32768 columns, and a 32-bit division is several times faster; 64 bits
    // keep wider ones defined.
    const int dx = x_d - x_u;
    const int32_t x_step = dx > -32768 && dx < 32768
                               ? dx * 65536 / rows
                               : static_cast<int32_t>(static_cast<int64_t>(dx) * 65536 / rows);
    int32_t x_fixed = wrap_add(wrap_shl(x_u, 16), 32767);  // 16.16, x(k)
    __m128 c = _mm_setr_ps(colour[0], colour[1], colour[2], 0.0f);
    const __m128 s = _mm_setr_ps(step[0], step[1], step[2], 0.0f);
    int k = 0;
    // The rows above the band: no pixel, but the colour advances as if they were drawn.
    for (; k < first_row - y_u; ++k) {
        const int32_t x_next = wrap_add(x_fixed, x_step);
        int first, end;
        gouraud_run_columns(x_fixed >> 16, x_next >> 16, width, first, end);
        for (int p = first; p < end; ++p) c = _mm_add_ps(c, s);
        x_fixed = x_next;
    }
    for (; k < end_row - y_u; ++k) {
        const int32_t x_next = wrap_add(x_fixed, x_step);
        int first, end;
        gouraud_run_columns(x_fixed >> 16, x_next >> 16, width, first, end);
        gouraud_run_lanes(frame + static_cast<int64_t>(y_u + k) * width, first, end, c, s);
        x_fixed = x_next;
    }
}
