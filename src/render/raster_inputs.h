// Per-vertex and per-face inputs of the fillers, made from the placed view arrays.
//
// Rounding is to nearest with ties to even, as the processor's float-to-integer
// conversion does; NaN and values outside the 32-bit range give INT32_MIN (its
// "indefinite" result), so the SSE forms and their plain twins agree bit for bit.
#pragma once

#include <emmintrin.h>

#include <cstdint>

#include "maps/maps.h"
#include "mesh/mesh_object.h"
#include "raster/fillers.h"
#include "raster/fixed_point.h"
#include "raster/round_to_int.h"

// round_to_int32 of a double: the nearest integer, ties to even; INT32_MIN without one.
// One conversion instruction; the plain twin gets there without it.
inline int32_t round_to_int32(double v) { return _mm_cvtsd_si32(_mm_set_sd(v)); }
int32_t round_to_int32_plain(double v);

// The filler inputs of one placed view vertex: its ScreenPoint (x and y rounded, each
// saturated to 16 bits) and its integer depth (the low 16 bits of the rounded z, not
// saturated).
struct VertexScreen {
    ScreenPoint point;
    int16_t depth;
};

VertexScreen vertex_screen_plain(const Float3& v);

// Four-lane form, from the lanes x y z - of a view vertex.
inline VertexScreen vertex_screen(__m128 xyz) {
    __m128i r = _mm_cvtps_epi32(xyz);
    // (y, x) saturated to 16 bits is the ScreenPoint word: y low, x high.
    __m128i yx = _mm_packs_epi32(_mm_shuffle_epi32(r, _MM_SHUFFLE(3, 2, 0, 1)), r);
    uint32_t word = static_cast<uint32_t>(_mm_cvtsi128_si32(yx));
    VertexScreen out;
    out.point.y = static_cast<int16_t>(word & 0xFFFF);
    out.point.x = static_cast<int16_t>(word >> 16);
    out.depth = static_cast<int16_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(r, _MM_SHUFFLE(2, 2, 2, 2))));
    return out;
}

// The same read as 16 bytes at v (the view arrays carry slack after the last one).
inline VertexScreen vertex_screen(const Float3* v) { return vertex_screen(_mm_loadu_ps(&v->x)); }

// A triangle whose points share one row or one column has no span of positive width, so
// no filler draws it; skipping it before its inputs are made changes no pixel.
inline bool face_has_area(const ScreenPoint p[3]) {
    return !(p[0].y == p[1].y && p[1].y == p[2].y) && !(p[0].x == p[1].x && p[1].x == p[2].x);
}

// Whether a triangle with area whose rows are top <= y < bottom draws any pixel, as far as
// its rows tell: every filler walks the rows top <= y < bottom with both edge walkers
// starting at the top point, so a triangle of one row (bottom = top + 1) draws only when two
// of its points lie on that row in different columns (the span between them). Any other
// triangle may draw.
inline bool triangle_rows_may_draw(const ScreenPoint p[3], int top, int bottom) {
    if (bottom - top != 1) return true;
    if (p[0].y == top && p[1].y == top) return p[0].x != p[1].x;
    if (p[0].y == top && p[2].y == top) return p[0].x != p[2].x;
    if (p[1].y == top && p[2].y == top) return p[1].x != p[2].x;
    return false;
}

// The Gouraud filler's edge walker one row below p on the edge p -> q of two rows, as a
// pixel column: x in 24.8 plus one slope step, (delta * 16384) >> 7, then its integer part.
inline int32_t gouraud_column_one_row_down(const ScreenPoint& p, const ScreenPoint& q) {
    return wrap_add(wrap_shl(p.x, 8), wrap_mul(delta16(p.x, q.x), 16384) >> 7) >> 8;
}

// Whether a triangle of two rows (bottom = top + 2) draws a span in fill_gouraud_triangle,
// as its edge walkers tell: with its points sorted like the filler sorts them (a, b, c), the
// top row holds the span from a to b only when b lies on it, and the second row runs between
// the long edge's walker and b or the short edge's walker. A row whose two ends fall in one
// column draws nothing, whatever the depths and colours.
inline bool gouraud_two_rows_may_draw(const ScreenPoint p[3]) {
    int o[3];
    sort_points_by_y(p, o);
    const ScreenPoint &a = p[o[0]], &b = p[o[1]], &c = p[o[2]];
    const int32_t long_column = gouraud_column_one_row_down(a, c);
    if (b.y == a.y) return a.x != b.x || long_column != gouraud_column_one_row_down(b, c);
    if (b.y == a.y + 1) return long_column != b.x;
    return long_column != gouraud_column_one_row_down(a, b);
}

// Normal coordinates of a unit view normal: column round(n.x 255 + 255) (u) and row
// round(n.y 255 + 255) (v), 0..510 for a unit normal, each saturated to 16 bits.
TexelPair normal_coordinates_plain(const Float3& n);

inline TexelPair normal_coordinates(const Float3* n) {
    __m128 f = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(&n->x), _mm_set1_ps(255.0f)), _mm_set1_ps(255.0f));
    __m128i c = _mm_packs_epi32(_mm_cvtps_epi32(f), _mm_setzero_si128());
    uint32_t word = static_cast<uint32_t>(_mm_cvtsi128_si32(c));
    return TexelPair{static_cast<int16_t>(word & 0xFFFF), static_cast<int16_t>(word >> 16)};
}

// The texel pair of a vertex's texture coordinates for the affine texture filler. The
// planar projections put the corners of the unit box at 512, the far edge of the map:
// that edge reads its last texel (511), so a face touching it is drawn; any other value
// is handed over unchanged and stays subject to the filler's map-range test.
inline TexelPair texture_texel(const TexCoord& t) {
    return TexelPair{static_cast<int16_t>(t.u == 512 ? 511 : t.u),
                     static_cast<int16_t>(t.v == 512 ? 511 : t.v)};
}

// Index of a normal-coordinate texel in a 512 x 512 map. Coordinates outside 0..511
// (only from a normal that is not unit length) are clamped, so the read stays in the map.
inline uint32_t map_index_of(const TexelPair& t) {
    int32_t column = t.u < 0 ? 0 : (t.u > 511 ? 511 : t.u);
    int32_t row = t.v < 0 ? 0 : (t.v > 511 ? 511 : t.v);
    return static_cast<uint32_t>(row) * 512u + static_cast<uint32_t>(column);
}

// The LightMap colour of a vertex with its integer depth: blue, green, red from bytes
// 0, 1, 2 of the texel at the normal coordinates of its view normal.
VertexColorDepth light_map_colour_plain(const uint32_t* light_map, const Float3* normal, int16_t depth);

// The same in one register: the saturated coordinates clamped as 16-bit lanes, the index
// as u + 512 v in one multiply-add, the texel's bytes widened to 16 bits with the depth
// put in the last lane.
inline VertexColorDepth light_map_colour(const uint32_t* light_map, __m128 normal, int16_t depth) {
    const __m128 f = _mm_add_ps(_mm_mul_ps(normal, _mm_set1_ps(255.0f)), _mm_set1_ps(255.0f));
    __m128i c = _mm_packs_epi32(_mm_cvtps_epi32(f), _mm_setzero_si128());
    c = _mm_min_epi16(_mm_max_epi16(c, _mm_setzero_si128()), _mm_set1_epi16(511));
    const uint32_t index =
        static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_madd_epi16(c, _mm_setr_epi16(1, 512, 0, 0, 0, 0, 0, 0))));
    const __m128i texel = _mm_cvtsi32_si128(static_cast<int32_t>(light_map[index] & 0xFFFFFFu));
    const __m128i lanes = _mm_insert_epi16(_mm_unpacklo_epi8(texel, _mm_setzero_si128()), depth, 3);
    VertexColorDepth out;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(&out), lanes);
    return out;
}

// The same with the normal read as 16 bytes at `normal`.
inline VertexColorDepth light_map_colour(const uint32_t* light_map, const Float3* normal, int16_t depth) {
    return light_map_colour(light_map, _mm_loadu_ps(&normal->x), depth);
}

// Face colour of models 1 and 10: the LightMap texel at the normal coordinates of the
// mean of the three view normals (in double), with byte 3 set to 0xFF.
uint32_t face_colour_plain(const uint32_t* light_map, const Float3& na, const Float3& nb, const Float3& nc);

// The same with x in the low and y in the high lane of one register: each lane takes the
// plain form's double operations in the same order (one division for both), the
// conversion rounds like round_to_int32 and the pack saturates to 16 bits.
inline uint32_t face_colour(const uint32_t* light_map, const Float3& na, const Float3& nb, const Float3& nc) {
    auto xy = [](const Float3& n) { return _mm_cvtps_pd(_mm_setr_ps(n.x, n.y, 0.0f, 0.0f)); };
    const __m128d mean = _mm_div_pd(_mm_add_pd(_mm_add_pd(xy(na), xy(nb)), xy(nc)), _mm_set1_pd(3.0));
    const __m128d t = _mm_add_pd(_mm_mul_pd(mean, _mm_set1_pd(255.0)), _mm_set1_pd(255.0));
    const __m128i c = _mm_packs_epi32(_mm_cvtpd_epi32(t), _mm_setzero_si128());
    const uint32_t word = static_cast<uint32_t>(_mm_cvtsi128_si32(c));
    const TexelPair texel{static_cast<int16_t>(word & 0xFFFF), static_cast<int16_t>(word >> 16)};
    return light_map[map_index_of(texel)] | 0xFF000000u;
}

// Spot-light colour of model 0 for the placed view vertex v with view normal n:
// l = normalize(spot - v) (zero stays zero), c = max(0, n . l), s = c^32,
// w_i = round(min(255, D_i + A_i c + S_i s)) from light record 0; blue = w_2,
// green = w_0, red = w_1.
VertexColorDepth spot_light_colour(const LightRecord& light, const float spot_position[3], const Float3& v,
                                   const Float3& n, int16_t depth);
