// The basic triangle fillers and their span routines: the rasterization conventions that
// every filler of the system follows.
//
// Conventions shared by all fillers:
// - Points come in any order; they are sorted by y with a stable bubble sort (equal y never
//   swap) and the attributes of point i move with it. Call the sorted points a, b, c.
// - Rows y_a <= y < y_c are walked: the long edge a->c on every row, the short edge a->b
//   above y_b and b->c from y_b on. The bottom row y_c is never drawn.
// - A span covers left <= x < right, clipped to [0, W); per-pixel steps come from the
//   unclipped width and a left clip advances every attribute by step * (-left).
// - A pixel is written when its new depth is strictly smaller than the stored one
//   (signed 32-bit for the integer buffers, float for the float buffer), colour and depth
//   together; nothing is blended.
// - Walker and step arithmetic is two's-complement modulo 2^32: overflow wraps, as the
//   fixed-point formats below allow for on-screen geometry.
//
// Buffers: frame and depth are W x H, pixel (x, y) at y * W + x. The integer fillers
// write only rows ymin <= y < ymax, so workers with disjoint bands may run side by side.
#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>

#include "geometry/mesh_elements.h"
#include "raster/layer_cap.h"

// Where an integer filler draws: the frame and its 32-bit depth buffer, both `width`
// pixels a row (pixel (x, y) at y * width + x), and the band of rows ymin <= y < ymax it
// may write (0 <= ymin, ymax <= H). Workers with disjoint bands share the buffers.
struct RasterTarget {
    uint32_t* frame;
    int32_t* zbuffer;
    int width;
    int16_t ymin, ymax;
};

// A screen position: x in the high 16 bits, y in the low 16 bits, both signed.
struct ScreenPoint {
    int16_t y;
    int16_t x;
};
static_assert(sizeof(ScreenPoint) == 4, "ScreenPoint is one 32-bit word, y low, x high");

inline ScreenPoint make_screen_point(int16_t x, int16_t y) { return ScreenPoint{y, x}; }

// Per-vertex input of the Gouraud filler: colours 0..255 and the 16-bit vertex depth.
struct VertexColorDepth {
    int16_t blue, green, red, depth;
};
static_assert(sizeof(VertexColorDepth) == 8, "VertexColorDepth is four packed i16");

// All the Gouraud filler needs of one vertex, in one record: a face reads three of them.
struct GouraudVertex {
    ScreenPoint point;
    VertexColorDepth colour;
};
static_assert(sizeof(GouraudVertex) == 12, "GouraudVertex is a point and four packed i16");

// Texel coordinates of a vertex: column a (TexCoord::u, low 16 bits) and row b
// (TexCoord::v, high 16 bits), 0..511 each for a texel of a 512 x 512 map.
using TexelPair = TexCoord;

// Flat colour, depth as 22.10 fixed point (vertex depth << 10). Skipped when its rows
// miss the band. Edge slopes: inv = 65536 / dy, slope = (delta * inv) >> 6.
void fill_flat_triangle(const ScreenPoint points[3], const int16_t depths[3], uint32_t colour,
                        const RasterTarget& target);

// Interpolated blue, green, red, depth as 24.8 fixed point. Skipped when its rows miss
// the band. Edge slopes: inv = 32768 / dy, slope = (delta * inv) >> 7.
void fill_gouraud_triangle(const ScreenPoint points[3], const VertexColorDepth vertices[3],
                           const RasterTarget& target);

// fill_gouraud_triangle for faces[list[i]], i in [0, count), in that order, with the inputs
// of their vertices a, b, c from `vertices`. Every listed face must have some row in
// [ymin, ymax) and vertex indices below the vertex count (the frame's face bins hold only
// such faces).
void fill_gouraud_face_list(const uint32_t* list, size_t count, const Face* faces,
                            const GouraudVertex* vertices, const RasterTarget& target);

// Affine texel lookup in a 512 x 512 map, coordinates and depth as 24.8. Not drawn if a
// texel coordinate lies outside 0..511, nor when its rows miss the band. Edge
// slopes: (delta << 8) / dy. The texel is copied unchanged, byte 3 included.
void fill_texture_triangle(const ScreenPoint points[3], const TexelPair texels[3], const int16_t depths[3],
                           const uint32_t* map, const RasterTarget& target);

// Flat colour over a float depth buffer, rows 0 <= y < H. Not drawn if all three x or all three y are negative. In the last
// (right - left) mod 4 pixels of a span the depth test also passes on equal depth and the
// colour is written with byte 3 set to 0xFF. Returns whether some span of the triangle
// holds a whole group of four pixels inside the view: a pixel where the colour, should it
// win the depth test, is written unmarked (whether any did win is not part of it). When
// `ties` is given it gains one for every pixel such an equal depth gave a new colour.
bool fill_flat_float_triangle(const ScreenPoint points[3], const float depths[3], uint32_t colour, int width,
                              int height, uint32_t* frame, float* zbuffer, uint32_t* ties = nullptr);

// The same triangle drawn only in the rows ymin <= y < ymax (cut to [0, H)), so workers with
// disjoint bands may draw side by side: rows above the band are walked without drawing, as
// the whole-view call walks rows above the view, and each row gets the same bits as there.
// The result says the same of the rows drawn.
bool fill_flat_float_triangle_in(const ScreenPoint points[3], const float depths[3], uint32_t colour,
                                 int width, int height, int ymin, int ymax, uint32_t* frame, float* zbuffer,
                                 uint32_t* ties = nullptr);

// Shadow triangle without depth: 16.16 edges; rows y <= 0 and y >= H are skipped; each
// pixel whose ShadowMask byte is 0 loses the colour byte by byte (saturating at 0) and is
// marked, so it darkens once per frame. With `unshaded` (raster/layer_cap.h: open exactly
// where the mask is 0) the spans skip the marked pixels without visiting them, and close
// those they darken: the same pixels, in time that does not grow with shadows over shadows.
void draw_shadow_triangle(const ScreenPoint points[3], uint32_t colour, uint32_t* frame, uint8_t* shadow_mask,
                          int width, int height, const LayerCap* unshaded = nullptr);
// The rows [ymin, ymax) of it alone: bands that together cover the view give its pixels.
void draw_shadow_triangle_rows(const ScreenPoint points[3], uint32_t colour, uint32_t* frame,
                               uint8_t* shadow_mask, int width, int height, int ymin, int ymax,
                               const LayerCap* unshaded = nullptr);

// Span routines: one row y between the two x positions, attributes at those two ends.
// Depths and texel coordinates are in the fixed-point form of their filler; Gouraud
// colours are 16-bit integer colours (walker >> 8). Nothing is drawn outside the band,
// for equal x, or when the span lies wholly outside [0, W).
void fill_flat_span(int y, int x0, int x1, int32_t z0, int32_t z1, uint32_t colour,
                    const RasterTarget& target);
void fill_gouraud_span(int y, int x0, int x1, int32_t z0, int32_t z1, const int16_t colour0[3],
                       const int16_t colour1[3], const RasterTarget& target);
void fill_texture_span(int y, int x0, int x1, int32_t a0, int32_t a1, int32_t b0, int32_t b1, int32_t z0,
                       int32_t z1, const uint32_t* map, const RasterTarget& target);
// The float span returns whether it holds a whole group of four pixels (see
// fill_flat_float_triangle).
bool fill_flat_float_span(int y, int x0, int x1, float z0, float z1, uint32_t colour, int width, int height,
                          uint32_t* frame, float* zbuffer);

// The four-lane spans (fill_flat_span, fill_gouraud_span) may read and rewrite, unchanged,
// up to seven pixels after the span's end in the same row: concurrent callers own whole
// rows (bands), never parts of one row.
//
// The flat and Gouraud fillers draw a triangle of one row without edge slopes and one of
// two rows from only the edges those rows use, and draw the spans of the walk without a
// call per row; these twins send every triangle through the row walk and fill_*_span, so
// the tests can compare the two.
void fill_flat_triangle_walked(const ScreenPoint points[3], const int16_t depths[3], uint32_t colour,
                               const RasterTarget& target);
void fill_gouraud_triangle_walked(const ScreenPoint points[3], const VertexColorDepth vertices[3],
                                  const RasterTarget& target);
// The texture filler draws a triangle of one or two rows from the edges those rows use;
// its twin walks every triangle and draws every row with the plain span, which has no
// shortcut for a span of one pixel.
void fill_texture_triangle_walked(const ScreenPoint points[3], const TexelPair texels[3],
                                  const int16_t depths[3], const uint32_t* map, const RasterTarget& target);

// Plain twins of the four-lane span routines and of the texture span (which skips the
// step divisions of a one-pixel span), always compiled; the tests compare them bit for
// bit with the routines above.
void fill_flat_span_plain(int y, int x0, int x1, int32_t z0, int32_t z1, uint32_t colour,
                          const RasterTarget& target);
void fill_texture_span_plain(int y, int x0, int x1, int32_t a0, int32_t a1, int32_t b0, int32_t b1,
                             int32_t z0, int32_t z1, const uint32_t* map, const RasterTarget& target);
void fill_gouraud_span_plain(int y, int x0, int x1, int32_t z0, int32_t z1, const int16_t colour0[3],
                             const int16_t colour1[3], const RasterTarget& target);

// Sorts three points by y with the stable bubble sort of every filler: order[i] is the
// index of the i-th point from the top. Compare 0/1 and swap if y0 > y1, compare 1/2 and
// swap if y1 > y2, and after that second swap start over; points of equal y never swap.
inline void sort_points_by_y(const ScreenPoint points[3], int order[3]) {
    order[0] = 0;
    order[1] = 1;
    order[2] = 2;
    for (;;) {
        if (points[order[0]].y > points[order[1]].y) std::swap(order[0], order[1]);
        if (points[order[1]].y > points[order[2]].y) {
            std::swap(order[1], order[2]);
            continue;
        }
        return;
    }
}

// The band rejection of the integer fillers: a triangle covers rows top <= y < bottom of
// its points, and is skipped only when none of those rows lies in [ymin, ymax). A face
// crossing the band with no vertex inside it, or with its top vertex on row ymin, is still
// drawn there; the rows it covers are walked exactly as without a band.
inline bool triangle_rows_meet_band(const ScreenPoint points[3], int16_t ymin, int16_t ymax) {
    const int top = std::min({int(points[0].y), int(points[1].y), int(points[2].y)});
    const int bottom = std::max({int(points[0].y), int(points[1].y), int(points[2].y)});
    return top < ymax && bottom > ymin;
}
