// Flat-coloured triangle over a float depth buffer: x in 24.8 fixed point, depth as the
// float view z. Covers the whole view (rows 0 <= y < H); used from one thread only.
#include <algorithm>
#include <cstddef>

#include "render/fillers.h"
#include "render/fixed_point.h"

namespace {

struct FloatWalker {
    int32_t x;  // 24.8
    float z;
};

FloatWalker edge_slopes(const ScreenPoint& p, float zp, const ScreenPoint& q, float zq) {
    int32_t dy = q.y - p.y;
    if (dy == 0) return FloatWalker{0, 0.0f};
    return FloatWalker{delta16(p.x, q.x) * 256 / dy, (zq - zp) / static_cast<float>(dy)};
}

// Float depths are summed row by row (a product would round differently), so rows above
// the view are walked without drawing.
bool walk_rows(int32_t& y, int32_t y_end, FloatWalker& lw, const FloatWalker& ls,
               FloatWalker& sw, const FloatWalker& ss, uint32_t colour, int width, int height,
               uint32_t* frame, float* zbuffer, bool& grouped) {
    for (; y < y_end; ++y) {
        if (y >= height) return false;
        if (y >= 0)
            grouped |= fill_flat_float_span(y, lw.x >> 8, sw.x >> 8, lw.z, sw.z, colour, width,
                                            height, frame, zbuffer);
        lw.x = wrap_add(lw.x, ls.x);
        lw.z += ls.z;
        sw.x = wrap_add(sw.x, ss.x);
        sw.z += ss.z;
    }
    return true;
}

}  // namespace

bool fill_flat_float_span(int y, int x0, int x1, float z0, float z1, uint32_t colour,
                          int width, int height, uint32_t* frame, float* zbuffer) {
    if (y < 0 || y >= height) return false;
    if (x0 == x1) return false;
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(z0, z1);
    }
    if (x0 >= width || x1 <= 0) return false;
    const float z_step = (z1 - z0) / static_cast<float>(x1 - x0);
    float z = z0;
    if (x0 < 0) {
        z += z_step * static_cast<float>(-x0);
        x0 = 0;
    }
    const int right = std::min(x1, width);
    size_t row = static_cast<size_t>(y) * width;
    uint32_t* frame_row = frame + row;
    float* z_row = zbuffer + row;
    // Whole groups of four from the left take strictly nearer pixels; the last
    // (right - left) mod 4 pixels also take equal depths and mark byte 3.
    const int group_end = x0 + ((right - x0) & ~3);
    int x = x0;
    for (; x < group_end; ++x) {
        if (z < z_row[x]) {
            frame_row[x] = colour;
            z_row[x] = z;
        }
        z += z_step;
    }
    const uint32_t tail_colour = colour | 0xFF000000u;
    for (; x < right; ++x) {
        if (z <= z_row[x]) {
            frame_row[x] = tail_colour;
            z_row[x] = z;
        }
        z += z_step;
    }
    return group_end > x0;
}

bool fill_flat_float_triangle(const ScreenPoint points[3], const float depths[3],
                              uint32_t colour, int width, int height, uint32_t* frame,
                              float* zbuffer) {
    if (points[0].x < 0 && points[1].x < 0 && points[2].x < 0) return false;
    if (points[0].y < 0 && points[1].y < 0 && points[2].y < 0) return false;
    int o[3];
    sort_points_by_y(points, o);
    const ScreenPoint &pa = points[o[0]], &pb = points[o[1]], &pc = points[o[2]];
    const float za = depths[o[0]], zb = depths[o[1]], zc = depths[o[2]];

    FloatWalker long_walker{wrap_shl(pa.x, 8), za};
    FloatWalker short_walker = long_walker;
    const FloatWalker long_slopes = edge_slopes(pa, za, pc, zc);
    int32_t y = pa.y;
    bool grouped = false;
    if (!walk_rows(y, pb.y, long_walker, long_slopes, short_walker, edge_slopes(pa, za, pb, zb),
                   colour, width, height, frame, zbuffer, grouped))
        return grouped;
    short_walker = FloatWalker{wrap_shl(pb.x, 8), zb};
    walk_rows(y, pc.y, long_walker, long_slopes, short_walker, edge_slopes(pb, zb, pc, zc), colour,
              width, height, frame, zbuffer, grouped);
    return grouped;
}
