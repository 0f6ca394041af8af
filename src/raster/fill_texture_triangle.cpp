// Affine texture triangle: x, texel column a, texel row b and depth in 24.8 fixed point,
// one texel read per pixel from a 512 x 512 map.
#include <algorithm>
#include <cstddef>

#include "raster/fillers.h"
#include "raster/fixed_point.h"
#include "raster/triangle_walk.h"

namespace {

struct TextureWalker {
    int32_t x, a, b, z;  // 24.8
};

TextureWalker walker_at(const ScreenPoint& p, const TexelPair& t, int16_t depth) {
    return TextureWalker{wrap_shl(p.x, 8), wrap_shl(t.u, 8), wrap_shl(t.v, 8), wrap_shl(depth, 8)};
}

// slope = trunc((delta << 8) / dy); |delta << 8| < 2^23.
TextureWalker edge_slopes(const ScreenPoint& p, const TexelPair& tp, int16_t zp, const ScreenPoint& q,
                          const TexelPair& tq, int16_t zq) {
    int32_t dy = q.y - p.y;
    if (dy == 0) return TextureWalker{0, 0, 0, 0};
    return TextureWalker{delta16(p.x, q.x) * 256 / dy, delta16(tp.u, tq.u) * 256 / dy,
                         delta16(tp.v, tq.v) * 256 / dy, delta16(zp, zq) * 256 / dy};
}

void advance(TextureWalker& w, const TextureWalker& s, int32_t rows) {
    w.x = wrap_add(w.x, wrap_mul(s.x, rows));
    w.a = wrap_add(w.a, wrap_mul(s.a, rows));
    w.b = wrap_add(w.b, wrap_mul(s.b, rows));
    w.z = wrap_add(w.z, wrap_mul(s.z, rows));
}

inline bool texel_in_map(const TexelPair& t) { return t.u >= 0 && t.u < 512 && t.v >= 0 && t.v < 512; }

}  // namespace

namespace {

// The span from its ordered, unclipped ends and its steps: left clip, right clamp, pixels.
__attribute__((always_inline)) inline void draw_texture_span(int y, int x0, int x1, int32_t a, int32_t b,
                                                             int32_t z, int32_t a_step, int32_t b_step,
                                                             int32_t z_step, const uint32_t* map,
                                                             uint32_t* frame, int32_t* zbuffer, int width) {
    if (x0 < 0) {
        a = wrap_add(a, wrap_mul(a_step, -x0));
        b = wrap_add(b, wrap_mul(b_step, -x0));
        z = wrap_add(z, wrap_mul(z_step, -x0));
        x0 = 0;
    }
    const int right = std::min(x1, width);
    size_t row = static_cast<size_t>(y) * width;
    uint32_t* frame_row = frame + row;
    int32_t* z_row = zbuffer + row;
    for (int x = x0; x < right; ++x) {
        if (z < z_row[x]) {
            // Texel (row b >> 8, column a >> 8); the mask keeps a drifting coordinate
            // inside the map.
            uint32_t index = ((static_cast<uint32_t>(b >> 8) << 9) + static_cast<uint32_t>(a >> 8)) & 0x3FFFF;
            frame_row[x] = map[index];
            z_row[x] = z;
        }
        a = wrap_add(a, a_step);
        b = wrap_add(b, b_step);
        z = wrap_add(z, z_step);
    }
}

// Row test, ordering and rejection: false when the span draws nothing.
__attribute__((always_inline)) inline bool order_span(int y, int& x0, int& x1, int32_t& a0, int32_t& a1,
                                                      int32_t& b0, int32_t& b1, int32_t& z0, int32_t& z1,
                                                      int16_t ymin, int16_t ymax, int width) {
    if (y < ymin || y >= ymax) return false;
    if (x0 == x1) return false;
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(a0, a1);
        std::swap(b0, b1);
        std::swap(z0, z1);
    }
    return x0 < width && x1 > 0;
}

}  // namespace

void fill_texture_span_plain(int y, int x0, int x1, int32_t a0, int32_t a1, int32_t b0, int32_t b1,
                             int32_t z0, int32_t z1, const uint32_t* map, const RasterTarget& target) {
    if (!order_span(y, x0, x1, a0, a1, b0, b1, z0, z1, target.ymin, target.ymax, target.width)) return;
    const int32_t dx = x1 - x0;
    draw_texture_span(y, x0, x1, a0, b0, z0, wrap_sub(a1, a0) / dx, wrap_sub(b1, b0) / dx,
                      wrap_sub(z1, z0) / dx, map, target.frame, target.zbuffer, target.width);
}

namespace {

// fill_texture_span, forced inline (with the row walk) into the triangle, so that the
// walkers and the span's ends stay in registers.
__attribute__((always_inline)) inline void texture_span(int y, int x0, int x1, int32_t a0, int32_t a1,
                                                        int32_t b0, int32_t b1, int32_t z0, int32_t z1,
                                                        const uint32_t* map, const RasterTarget& target) {
    if (!order_span(y, x0, x1, a0, a1, b0, b1, z0, z1, target.ymin, target.ymax, target.width)) return;
    const int32_t dx = x1 - x0;
    // A span of one pixel (at x0 >= 0) takes no step.
    int32_t step[3] = {0, 0, 0};
    if (dx > 1) {
        step[0] = wrap_sub(a1, a0) / dx;
        step[1] = wrap_sub(b1, b0) / dx;
        step[2] = wrap_sub(z1, z0) / dx;
    }
    draw_texture_span(y, x0, x1, a0, b0, z0, step[0], step[1], step[2], map, target.frame, target.zbuffer,
                      target.width);
}

}  // namespace

void fill_texture_span(int y, int x0, int x1, int32_t a0, int32_t a1, int32_t b0, int32_t b1, int32_t z0,
                       int32_t z1, const uint32_t* map, const RasterTarget& target) {
    texture_span(y, x0, x1, a0, a1, b0, b1, z0, z1, map, target);
}

namespace {

// The span routine of each form, chosen at compile time so that the row walk keeps its
// span inline: the fast span, and the plain one (a call) of the walked twin.
struct FastRoutines {
    static constexpr auto span = texture_span;
};
struct PlainRoutines {
    static constexpr auto span = fill_texture_span_plain;
};

void span_between(int y, const TextureWalker& l, const TextureWalker& s, const uint32_t* map,
                  const RasterTarget& target) {
    texture_span(y, l.x >> 8, s.x >> 8, l.a, s.a, l.b, s.b, l.z, s.z, map, target);
}

TextureWalker stepped(TextureWalker w, const TextureWalker& s) {
    advance(w, s, 1);
    return w;
}

template <class R>
void texture_triangle(const ScreenPoint points[3], const TexelPair texels[3], const int16_t depths[3],
                      const uint32_t* map, const RasterTarget& target, bool direct) {
    if (!triangle_rows_meet_band(points, target.ymin, target.ymax)) return;
    if (!texel_in_map(texels[0]) || !texel_in_map(texels[1]) || !texel_in_map(texels[2])) return;
    int o[3];
    sort_points_by_y(points, o);
    const ScreenPoint &pa = points[o[0]], &pb = points[o[1]], &pc = points[o[2]];
    const TexelPair &ta = texels[o[0]], &tb = texels[o[1]], &tc = texels[o[2]];
    const int16_t za = depths[o[0]], zb = depths[o[1]], zc = depths[o[2]];

    // One or two rows: the rows the walk would draw, from the edges they use. Both walkers
    // start at a, so the first row is empty unless b shares it (then it runs from a to b);
    // the second row is one slope step down the long edge and down, or from, the short one.
    const int rows = pc.y - pa.y;
    if (direct && rows <= 2) {
        if (rows <= 0) return;
        const TextureWalker wa = walker_at(pa, ta, za);
        const bool flat_top = pb.y == pa.y;
        if (flat_top && pa.y >= target.ymin && pa.y < target.ymax)
            span_between(pa.y, wa, walker_at(pb, tb, zb), map, target);
        const int second = pa.y + 1;
        if (rows == 1 || second < target.ymin || second >= target.ymax) return;
        const TextureWalker long_walker = stepped(wa, edge_slopes(pa, ta, za, pc, tc, zc));
        const TextureWalker short_walker =
            flat_top         ? stepped(walker_at(pb, tb, zb), edge_slopes(pb, tb, zb, pc, tc, zc))
            : pb.y == second ? walker_at(pb, tb, zb)
                             : stepped(wa, edge_slopes(pa, ta, za, pb, tb, zb));
        span_between(second, long_walker, short_walker, map, target);
        return;
    }
    TextureWalker long_walker = walker_at(pa, ta, za);
    TextureWalker short_walker = long_walker;
    const TextureWalker long_slopes = edge_slopes(pa, ta, za, pc, tc, zc);
    int32_t y = pa.y;
    const auto row = [&](int row_y, const TextureWalker& l, const TextureWalker& s)
        __attribute__((always_inline)) {
        R::span(row_y, l.x >> 8, s.x >> 8, l.a, s.a, l.b, s.b, l.z, s.z, map, target);
    };
    if (!walk_rows(y, pb.y, long_walker, long_slopes, short_walker, edge_slopes(pa, ta, za, pb, tb, zb),
                   target.ymin, target.ymax, row))
        return;
    short_walker = walker_at(pb, tb, zb);
    walk_rows(y, pc.y, long_walker, long_slopes, short_walker, edge_slopes(pb, tb, zb, pc, tc, zc),
              target.ymin, target.ymax, row);
}

}  // namespace

void fill_texture_triangle(const ScreenPoint points[3], const TexelPair texels[3], const int16_t depths[3],
                           const uint32_t* map, const RasterTarget& target) {
    texture_triangle<FastRoutines>(points, texels, depths, map, target, true);
}

void fill_texture_triangle_walked(const ScreenPoint points[3], const TexelPair texels[3],
                                  const int16_t depths[3], const uint32_t* map, const RasterTarget& target) {
    texture_triangle<PlainRoutines>(points, texels, depths, map, target, false);
}
