// The integer fillers of the bump, modulated-texture and line draw models:
//   4 "Bump Mapping"                         fill_bump_triangle / fill_bump_span
//   6 "Gouraud Shading and Texture Mapping"  fill_gouraud_texture_triangle / _span
//   7 "Double Texture Mapping"               fill_environment_texture_triangle / _span
//   8 "Bump and Texture Mapping Pararell"    fill_bump_texture_triangle / _span
//   9 "Gouraud Shaded Line"                  draw_gouraud_line / draw_gouraud_run
//  11 "Textured Line - Env. Mapping"         draw_textured_line with EnvironmentMap
//  12 "Textured Line"                        draw_textured_line with TextureMap
//
// The triangle fillers follow the conventions of the basic fillers (raster/fillers.h):
// stable bubble sort by y, skipped only when its rows miss the band, long walker a->c and
// short walker a->b restarted at b, rows y_a <= y < y_c, spans left <= x < right clipped to
// [0, W) with steps from the unclipped width, depth test "new < stored" (signed 32-bit).
// No face is rejected for its texture or map coordinates. Frame and depth buffer are W x H,
// pixel (x, y) at y * W + x; a triangle filler writes only rows ymin <= y < ymax (the
// caller keeps 0 <= ymin and ymax <= H). Maps are 512 x 512, texel (row r, column c) at
// r * 512 + c. Walker arithmetic is modulo 2^32. Nothing here allocates or keeps state.
//
// Fixed point: interpolated quantities are value * 256 (24.8) started from the vertex
// value << 8, except the depth of draw model 6, which is value * 128 (25.7) in its walkers,
// its spans and in ZBuffer. Texture and map coordinates are taken as unsigned 16-bit
// numbers; x and depth as signed.
//
// Reciprocal estimates: the slopes that the design computes with the processor's fast
// reciprocal use approx_reciprocal (geometry/vector_math.h), a deterministic value within the
// estimate's error, so a frame has the same bits on every machine.
#pragma once

#include <cstdint>

#include "geometry/mesh_elements.h"
#include "raster/fillers.h"

// The map position of a vertex from its view normal n, as the normal coordinates of the
// raster pass: m1 = round(255 n.x + 255) in `u` (the low 16 bits, the EnvironmentMap
// column) and m2 = round(255 n.y + 255) in `v` (the high 16 bits, the row).
using MapPosition = TexelPair;

// One end of a span of draw models 4, 7 and 8: the edge walker's accumulators, all 24.8
// (x too; the span takes x >> 8). u2, v2 are the second texture coordinates of draw model
// 8 and are ignored by the other two.
struct BumpSpanEnd {
    int32_t x, depth, u, v, m1, m2, u2, v2;
};

// One end of a span of draw model 6: x, colours and u, v in 24.8, depth in 25.7.
struct GouraudTextureSpanEnd {
    int32_t x, depth, blue, green, red, u, v;
};

// ---- draw model 4 -------------------------------------------------------------------

// Environment mapping displaced by the bump relief. Per-vertex inputs in face order.
// Edge slopes: x and depth trunc(delta * 256 / dy); u, v, m1, m2
// round(delta * 255 * (1 / dy)) in single precision (255, not 256: these coordinates reach
// 255/256 of their change along an edge). Per drawn pixel: gx = B[i-1] - B[i+1],
// gy = B[i-512] - B[i+512] around i = (v >> 8) * 512 + (u >> 8), neighbours mod 262144;
// the pixel is the EnvironmentMap texel at row (m2 >> 8) + gy, column (m1 >> 8) + gx,
// copied with byte 3, or 0 when the row or column is negative or above 512 or the texel
// lies past the end of the map. The depth is written in every case.
void fill_bump_triangle(const ScreenPoint points[3], const TexCoord tex_coords[3],
                        const MapPosition map_positions[3], const int16_t depths[3],
                        const uint32_t* environment_map, const uint8_t* bump_map, const RasterTarget& target);

// One row of fill_bump_triangle between the long walker and the short walker. Span steps:
// round((R - L) / dx) in single precision for the coordinates, trunc((R - L) / dx) for
// depth. Nothing is drawn outside [ymin, ymax), for equal x >> 8, or wholly off [0, W).
void fill_bump_span(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end, const uint8_t* bump_map,
                    const uint32_t* environment_map, const RasterTarget& target);

// ---- draw model 8 -------------------------------------------------------------------

// Draw model 4 multiplied by the texture fetched at a second, separately interpolated set
// of texture coordinates. Every edge slope, x and depth included, is
// round(delta / (dy / 255)) in single precision; the span steps are all rounded single
// precision divisions, depth too. Pixel byte k = (e_k * t_k) >> 8 for k = 0..3 with t the
// TextureMap texel at ((v2 >> 8) * 512 + (u2 >> 8)) mod 262144; an out-of-range
// environment position gives 0 without reading the texture.
void fill_bump_texture_triangle(const ScreenPoint points[3], const TexCoord tex_coords[3],
                                const MapPosition map_positions[3], const int16_t depths[3],
                                const TexCoord second_tex_coords[3], const uint32_t* environment_map,
                                const uint8_t* bump_map, const uint32_t* texture_map,
                                const RasterTarget& target);

void fill_bump_texture_span(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end,
                            const uint8_t* bump_map, const uint32_t* environment_map,
                            const uint32_t* texture_map, const RasterTarget& target);

// ---- draw model 6 -------------------------------------------------------------------

// Texture times the Gouraud colour. Edge slopes, all truncating: x, colours, u, v
// trunc(delta * 256 / dy); depth trunc(delta * 128 / dy) from depth * 128, so ZBuffer
// receives 7 fractional bits in this model. Deltas are 16-bit wrapped differences, as in
// the basic Gouraud filler. Span steps trunc((R - L) / dx). Per drawn pixel, t the texel at
// ((v >> 8) * 512 + (u >> 8)) mod 262144: byte k = (t_k * (c_k >> 8)) >> 8 for blue, green
// and red (a 16-bit product: light colours never exceed 254); byte 3 is 0.
void fill_gouraud_texture_triangle(const ScreenPoint points[3], const VertexColorDepth vertices[3],
                                   const TexCoord tex_coords[3], const uint32_t* texture_map,
                                   const RasterTarget& target);

void fill_gouraud_texture_span(int y, const GouraudTextureSpanEnd& long_end,
                               const GouraudTextureSpanEnd& short_end, const uint32_t* texture_map,
                               const RasterTarget& target);

// ---- draw model 7 -------------------------------------------------------------------

// Environment map times texture. Setup and span steps as draw model 4. Per drawn pixel:
// e the EnvironmentMap texel at ((m2 >> 8) * 512 + (m1 >> 8)) mod 262144, t the TextureMap
// texel at ((v >> 8) * 512 + (u >> 8)) mod 262144; byte k = (e_k * t_k) >> 8 for k = 0..2
// and byte 3 = 255.
void fill_environment_texture_triangle(const ScreenPoint points[3], const TexCoord tex_coords[3],
                                       const MapPosition map_positions[3], const int16_t depths[3],
                                       const uint32_t* environment_map, const uint32_t* texture_map,
                                       const RasterTarget& target);

void fill_environment_texture_span(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end,
                                   const uint32_t* environment_map, const uint32_t* texture_map,
                                   const RasterTarget& target);

// ---- the row walk of every triangle ------------------------------------------------

// The four triangle fillers above draw a triangle of one or two rows from the edges those
// rows use (see draw_triangle_rows), draw their rows with the four-lane spans inline, and
// (models 4, 7, 8) compute slopes and span steps several at a time; these twins fill all
// three edges one quantity at a time, walk every triangle row by row and draw each row with
// the plain span, a call, so the tests can compare the two.
void fill_bump_triangle_walked(const ScreenPoint points[3], const TexCoord tex_coords[3],
                               const MapPosition map_positions[3], const int16_t depths[3],
                               const uint32_t* environment_map, const uint8_t* bump_map,
                               const RasterTarget& target);
void fill_bump_texture_triangle_walked(const ScreenPoint points[3], const TexCoord tex_coords[3],
                                       const MapPosition map_positions[3], const int16_t depths[3],
                                       const TexCoord second_tex_coords[3], const uint32_t* environment_map,
                                       const uint8_t* bump_map, const uint32_t* texture_map,
                                       const RasterTarget& target);
void fill_gouraud_texture_triangle_walked(const ScreenPoint points[3], const VertexColorDepth vertices[3],
                                          const TexCoord tex_coords[3], const uint32_t* texture_map,
                                          const RasterTarget& target);
void fill_environment_texture_triangle_walked(const ScreenPoint points[3], const TexCoord tex_coords[3],
                                              const MapPosition map_positions[3], const int16_t depths[3],
                                              const uint32_t* environment_map, const uint32_t* texture_map,
                                              const RasterTarget& target);

// ---- plain twins of the spans -------------------------------------------------------

// The span routines above run in four lanes (SSE2: the depth test of four pixels at a
// time, texel indices and byte products in vector registers). These scalar twins are
// always compiled and give the same bits; the tests compare the two.
void fill_bump_span_plain(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end,
                          const uint8_t* bump_map, const uint32_t* environment_map,
                          const RasterTarget& target);
void fill_bump_texture_span_plain(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end,
                                  const uint8_t* bump_map, const uint32_t* environment_map,
                                  const uint32_t* texture_map, const RasterTarget& target);
void fill_gouraud_texture_span_plain(int y, const GouraudTextureSpanEnd& long_end,
                                     const GouraudTextureSpanEnd& short_end, const uint32_t* texture_map,
                                     const RasterTarget& target);
void fill_environment_texture_span_plain(int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end,
                                         const uint32_t* environment_map, const uint32_t* texture_map,
                                         const RasterTarget& target);

// ---- draw model 9 -------------------------------------------------------------------

// A line with colours interpolated in floating point, no depth test, ZBuffer untouched.
// (x_a, y_a) is the edge's first vertex; each colour is three floats blue, green, red.
// The endpoint with the smaller y (the first on equal y) is U. With n the larger of |dx|
// and |dy|, the colour advances by (colour_D - colour_U) * (1 / n) after every drawn pixel
// (n = 0: a single pixel). Row y_U + k, k = 0 .. dy, is one run between the columns
// x(k) >> 16 and x(k + 1) >> 16 of x(k) = x_U * 65536 + 32767 + k * trunc(dx * 65536 /
// (dy + 1)). Pixels: channels rounded to nearest and saturated to 0..255, byte 3 = 1.
// The caller draws only lines with both endpoints in 0 <= x < W, 0 <= y < H; any other
// line is dropped here as well, so nothing is written outside the view.
void draw_gouraud_line(int x_a, int y_a, const float colour_a[3], int x_b, int y_b, const float colour_b[3],
                       uint32_t* frame, int width, int height);

// The pixels of that line in the rows row_begin <= y < row_end only, each with the bits
// the whole line gives it: the colour is carried through the pixels of the rows above.
// Bands that together cover the rows draw the whole line.
void draw_gouraud_line_in_rows(int x_a, int y_a, const float colour_a[3], int x_b, int y_b,
                               const float colour_b[3], uint32_t* frame, int width, int height, int row_begin,
                               int row_end);

// One row run of draw_gouraud_line: columns min(a, b) .. max(a, b) - 1 left to right, or
// the single column a when a = b (columns outside [0, W) are skipped). `colour` is the
// running colour: it is written to each pixel and then advanced by `step`.
void draw_gouraud_run(int y, int a, int b, float colour[3], const float step[3], uint32_t* frame, int width);

// Its plain twin, one channel at a time; the same pixels and the same colour left behind.
void draw_gouraud_run_plain(int y, int a, int b, float colour[3], const float step[3], uint32_t* frame,
                            int width);

// ---- draw models 11 and 12 ----------------------------------------------------------

// One endpoint of a textured line: position, 16-bit depth and the two map coordinates
// (first = column, second = row: m1, m2 for EnvironmentMap, u, v for TextureMap).
struct LineEndpoint {
    int16_t x, y, depth, first, second;
};
static_assert(sizeof(LineEndpoint) == 10, "LineEndpoint is five packed i16");

// A depth-tested line whose pixels are map texels. Dropped unless both endpoints lie in
// 0 <= x <= W - 1, 0 <= y <= H - 1. Steep lines (|dx| < |dy|) start at the upper endpoint,
// all others at the left one; n = max(|dx|, |dy|) pixels are visited, the start drawn and
// the far endpoint not (coincident endpoints draw nothing). Position, depth and both map
// coordinates start at the start values * 256 and advance by trunc(delta * 256 / n). A
// pixel is drawn when the stored depth is greater than the new one; it receives the new
// depth and the texel at ((second >> 8) * 512 + (first >> 8)) mod 262144, all four bytes.
void draw_textured_line(const LineEndpoint& p, const LineEndpoint& q, const uint32_t* map, uint32_t* frame,
                        int32_t* zbuffer, int width, int height);

// The pixels of that line in the rows row_begin <= y < row_end only, from the line's own
// position, depth and map coordinates at its first pixel there: bands that together cover
// the rows give the pixels and depths of the whole line.
void draw_textured_line_in_rows(const LineEndpoint& p, const LineEndpoint& q, const uint32_t* map,
                                uint32_t* frame, int32_t* zbuffer, int width, int height, int row_begin,
                                int row_end);
