// Draw models 11 and 12: a depth-tested line whose pixels are texels of a map, walked in
// 24.8 fixed point one pixel per step along its major axis.
#include <cstdlib>

#include "raster/integer_fillers.h"
#include "raster/raster_arithmetic.h"

namespace {

bool inside_view(const LineEndpoint& e, int width, int height) {
    return e.x >= 0 && e.x <= width - 1 && e.y >= 0 && e.y <= height - 1;
}

int32_t line_step(int32_t start, int32_t end, int n) { return (end - start) * 256 / n; }

}  // namespace

void draw_textured_line(const LineEndpoint& p, const LineEndpoint& q, const uint32_t* map, uint32_t* frame,
                        int32_t* zbuffer, int width, int height) {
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
    int32_t x = s.x * 256, y = s.y * 256;  // 24.8; stay between the endpoints
    int32_t depth = s.depth * 256, first = s.first * 256, second = s.second * 256;
    for (int k = 0; k < n; ++k) {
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
