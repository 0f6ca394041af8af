/*
 * Turns three screen vertices with depth, texture and map coordinates into the sorted start values
 * and per-row edge slopes of a bump triangle. Setup sorts the vertices by y and keeps both their
 * plain integers and the 8-bit shifted starts of the edge walkers. Slopes are left out at that
 * point: they are computed later, one edge at a time, from the stored integers, row numbers and
 * rule, so setup has to run first. The slope functions take the arguments that draw_triangle_rows
 * passes to its slopes callback.
 */
#include <emmintrin.h>

#include "geometry/vector_math.h"
#include "raster/bump_setup.h"
#include "raster/truncating_division.h"

namespace {

// The vertex values before fixed point: x and depth signed, texture and map coordinates
// as unsigned 16-bit numbers.
void vertex_values(const ScreenPoint& point, const TexCoord& tex, const MapPosition& map, int16_t depth,
                   const TexCoord* second, int32_t out[BQ_COUNT]) {
    out[BQ_X] = point.x;
    out[BQ_DEPTH] = depth;
    out[BQ_U] = static_cast<uint16_t>(tex.u);
    out[BQ_V] = static_cast<uint16_t>(tex.v);
    out[BQ_M1] = static_cast<uint16_t>(map.u);
    out[BQ_M2] = static_cast<uint16_t>(map.v);
    // Without a second coordinate set both values are 0 at every vertex, so their slopes also come
    // out as 0.
    out[BQ_U2] = second ? static_cast<uint16_t>(second->u) : 0;
    out[BQ_V2] = second ? static_cast<uint16_t>(second->v) : 0;
}

void edge_slopes(const int32_t start[BQ_COUNT], const int32_t end[BQ_COUNT], int dy, BumpEdgeRule rule,
                 int32_t slope[BQ_COUNT]) {
    // A flat edge spans no rows; zero slopes avoid the division by dy.
    if (dy == 0) {
        for (int i = 0; i < BQ_COUNT; ++i) slope[i] = 0;
        return;
    }
    // Position truncates toward zero: a delta of -5 over 3 rows gives -1280 / 3 = -426.
    if (rule == BumpEdgeRule::TruncatedPositionEstimatedCoordinates) {
        // |delta| < 2^17 for 16-bit values, so delta * 256 stays inside 32 bits.
        slope[BQ_X] = (end[BQ_X] - start[BQ_X]) * 256 / dy;
        slope[BQ_DEPTH] = (end[BQ_DEPTH] - start[BQ_DEPTH]) * 256 / dy;
        // Multiply by 255 first and by the reciprocal second; another order can round differently
        // and break the match with the lane version.
        const float reciprocal = approx_reciprocal(static_cast<float>(dy));
        for (int i = BQ_U; i < BQ_COUNT; ++i) {
            const float delta = static_cast<float>(end[i] - start[i]);
            slope[i] = nearest_int32(delta * 255.0f * reciprocal);
        }
        return;
    }
    // Here x and depth take the rounded path too: a delta of 100 over 10 rows gives 2550, where
    // the truncating rule gives x 2560.
    const float divisor = static_cast<float>(dy) / 255.0f;
    for (int i = 0; i < BQ_COUNT; ++i)
        slope[i] = nearest_int32(static_cast<float>(end[i] - start[i]) / divisor);
}

// The same slopes four quantities at a time: the deltas of (x, depth, u, v) and
// (m1, m2, u2, v2) in two registers, the coordinates with the same single-precision
// operations in the same order, x and depth divided exactly in double precision.
void edge_slopes_lanes(const int32_t start[BQ_COUNT], const int32_t end[BQ_COUNT], int dy, BumpEdgeRule rule,
                       int32_t slope[BQ_COUNT]) {
    // The two stores cover eight consecutive slopes, so this relies on BQ_COUNT being 8 and on x
    // and depth being the first two entries.
    __m128i* out = reinterpret_cast<__m128i*>(slope);
    if (dy == 0) {
        _mm_storeu_si128(out, _mm_setzero_si128());
        _mm_storeu_si128(out + 1, _mm_setzero_si128());
        return;
    }
    const __m128i* from = reinterpret_cast<const __m128i*>(start);
    const __m128i* to = reinterpret_cast<const __m128i*>(end);
    const __m128i delta_low = _mm_sub_epi32(_mm_loadu_si128(to), _mm_loadu_si128(from));
    const __m128i delta_high = _mm_sub_epi32(_mm_loadu_si128(to + 1), _mm_loadu_si128(from + 1));
    if (rule == BumpEdgeRule::TruncatedPositionEstimatedCoordinates) {
        const __m128 reciprocal = _mm_set1_ps(approx_reciprocal(static_cast<float>(dy)));
        const __m128 scale = _mm_set1_ps(255.0f);
        // This conversion rounds to nearest as nearest_int32 does; a truncating one would change
        // the slopes.
        const __m128i low =
            _mm_cvtps_epi32(_mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(delta_low), scale), reciprocal));
        const __m128i high =
            _mm_cvtps_epi32(_mm_mul_ps(_mm_mul_ps(_mm_cvtepi32_ps(delta_high), scale), reciprocal));
        // Needs dy > 0. Only lanes 0 and 1 hold quotients, and the casts below move bits without
        // converting them.
        const __m128i position = truncating_quotients2(_mm_slli_epi32(delta_low, 8), dy);
        // x and depth from the integer quotients, u and v from the rounded products.
        _mm_storeu_si128(out,
                         _mm_castpd_si128(_mm_move_sd(_mm_castsi128_pd(low), _mm_castsi128_pd(position))));
        _mm_storeu_si128(out + 1, high);
        return;
    }
    const __m128 divisor = _mm_set1_ps(static_cast<float>(dy) / 255.0f);
    _mm_storeu_si128(out, _mm_cvtps_epi32(_mm_div_ps(_mm_cvtepi32_ps(delta_low), divisor)));
    _mm_storeu_si128(out + 1, _mm_cvtps_epi32(_mm_div_ps(_mm_cvtepi32_ps(delta_high), divisor)));
}

}  // namespace

void setup_bump_triangle(const ScreenPoint points[3], const TexCoord tex_coords[3],
                         const MapPosition map_positions[3], const int16_t depths[3],
                         const TexCoord* second_tex_coords, BumpEdgeRule rule, BumpTriangle& triangle) {
    int order[3];
    // order[s] is the input index of the s-th vertex from the top, so each attribute follows its
    // point.
    sort_points_by_y(points, order);
    for (int s = 0; s < 3; ++s) {
        const int i = order[s];
        vertex_values(points[i], tex_coords[i], map_positions[i], depths[i],
                      second_tex_coords ? &second_tex_coords[i] : nullptr, triangle.value[s]);
    }
    // The three slope arrays stay unset here and must be filled before a walk reads them.
    TriangleEdges<BQ_COUNT>& edges = triangle.edges;
    edges.y_a = points[order[0]].y;
    edges.y_b = points[order[1]].y;
    edges.y_c = points[order[2]].y;
    for (int i = 0; i < BQ_COUNT; ++i) {
        // Only a and b are shifted, because no walker starts at c; its plain values serve as slope
        // ends.
        edges.top[i] = wrap_shl(triangle.value[0][i], 8);
        edges.middle[i] = wrap_shl(triangle.value[1][i], 8);
    }
    triangle.rule = rule;
}

// from and to are sorted positions 0 to 2 with from < to, which keeps dy from being negative.
void bump_edge_slopes(const BumpTriangle& triangle, int from, int to, int32_t slope[BQ_COUNT]) {
    const int y[3] = {triangle.edges.y_a, triangle.edges.y_b, triangle.edges.y_c};
    edge_slopes_lanes(triangle.value[from], triangle.value[to], y[to] - y[from], triangle.rule, slope);
}

void bump_edge_slopes_plain(const BumpTriangle& triangle, int from, int to, int32_t slope[BQ_COUNT]) {
    const int y[3] = {triangle.edges.y_a, triangle.edges.y_b, triangle.edges.y_c};
    edge_slopes(triangle.value[from], triangle.value[to], y[to] - y[from], triangle.rule, slope);
}
