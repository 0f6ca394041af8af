// Draw models 11 and 12: a depth-tested line whose pixels are texels of a map, walked in
// 24.8 fixed point one pixel per step along its major axis.
//
// Every stepped quantity is its start plus k steps, exactly (no value wraps: both
// endpoints lie in the view and the 16-bit inputs times 256 stay far inside 32 bits). The
// row of pixel k only moves one way along the line, so the pixels in a band of rows are one
// run of k, found from the row's start and step alone; a band draws that run from the
// line's own state at its first k, the pixels and depths the whole line gives it there.
#include <algorithm>
#include <cstdlib>

#include "raster/integer_fillers.h"
#include "raster/raster_arithmetic.h"

namespace {

bool inside_view(const LineEndpoint& e, int width, int height) {
    return e.x >= 0 && e.x <= width - 1 && e.y >= 0 && e.y <= height - 1;
}

int32_t line_step(int32_t start, int32_t end, int n) { return (end - start) * 256 / n; }

// floor(a / b) and ceil(a / b) for b > 0.
int32_t floor_div(int32_t a, int32_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
int32_t ceil_div(int32_t a, int32_t b) { return -floor_div(-a, b); }

// The steps k in [0, n) whose row (y0 + k * y_step) >> 8 lies in [row_begin, row_end),
// as [k_begin, k_end) (empty when k_begin >= k_end), for rows inside a view of fewer than
// 32768 rows (so every product below fits in 32 bits). floor(y / 256) >= r exactly when
// y >= 256 r, and < r exactly when y < 256 r.
void steps_in_rows(int32_t y0, int32_t y_step, int n, int row_begin, int row_end, int& k_begin, int& k_end) {
    const int32_t low = row_begin * 256, high = row_end * 256;
    int32_t b = 0, e = n;
    if (y_step == 0) {
        if (y0 < low || y0 >= high) e = 0;
    } else if (y_step > 0) {
        b = ceil_div(low - y0, y_step);
        e = ceil_div(high - y0, y_step);
    } else {
        b = floor_div(y0 - high, -y_step) + 1;
        e = floor_div(y0 - low, -y_step) + 1;
    }
    k_begin = std::clamp(b, 0, n);
    k_end = std::clamp(e, 0, n);
}

}  // namespace

void draw_textured_line(const LineEndpoint& p, const LineEndpoint& q, const uint32_t* map, uint32_t* frame,
                        int32_t* zbuffer, int width, int height) {
    draw_textured_line_in_rows(p, q, map, frame, zbuffer, width, height, 0, height);
}

void draw_textured_line_in_rows(const LineEndpoint& p, const LineEndpoint& q, const uint32_t* map,
                                uint32_t* frame, int32_t* zbuffer, int width, int height, int row_begin,
                                int row_end) {
    if (!inside_view(p, width, height) || !inside_view(q, width, height)) return;
    const int dx = std::abs(q.x - p.x);
    const int dy = std::abs(q.y - p.y);
    // Vertical and steep lines start at the upper endpoint; horizontal, diagonal and
    // shallow ones at the left endpoint. The steps along the major axis are then exactly
    // one pixel (and a diagonal's minor step exactly one pixel too), so the five cases
    // share one walk.
    const bool steep = dx < dy;
    const bool p_first = steep ? p.y < q.y : p.x < q.x;
    const LineEndpoint& s = p_first ? p : q;
    const LineEndpoint& f = p_first ? q : p;
    const int n = steep ? dy : dx;
    if (n == 0) return;

    const int32_t x_step = line_step(s.x, f.x, n);
    const int32_t y_step = line_step(s.y, f.y, n);
    const int32_t depth_step = line_step(s.depth, f.depth, n);
    const int32_t first_step = line_step(s.first, f.first, n);
    const int32_t second_step = line_step(s.second, f.second, n);
    // Rows outside the view hold no pixel of the line. A line whose rows all lie in the
    // band (most of them) needs no search for its steps there.
    row_begin = std::max(row_begin, 0);
    row_end = std::min(row_end, height);
    int k_begin = 0, k_end = n;
    if (std::min(s.y, f.y) < row_begin || std::max(s.y, f.y) >= row_end)
        steps_in_rows(s.y * 256, y_step, n, row_begin, row_end, k_begin, k_end);
    // 24.8 from step k_begin on; |k * step| <= |delta| * 256 keeps every product in range.
    int32_t x = s.x * 256 + k_begin * x_step, y = s.y * 256 + k_begin * y_step;
    int32_t depth = s.depth * 256 + k_begin * depth_step;
    int32_t first = s.first * 256 + k_begin * first_step;
    int32_t second = s.second * 256 + k_begin * second_step;
    for (int k = k_begin; k < k_end; ++k) {
        const int64_t index = static_cast<int64_t>(y >> 8) * width + (x >> 8);
        if (zbuffer[index] > depth) {
            zbuffer[index] = depth;
            frame[index] = map[wrapped_texel_index(first, second)];
        }
        x += x_step;
        y += y_step;
        depth += depth_step;
        first += first_step;
        second += second_step;
    }
}
