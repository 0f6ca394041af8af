#include "mesh/vector_math.h"
#include "raster/bump_setup.h"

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
    out[BQ_U2] = second ? static_cast<uint16_t>(second->u) : 0;
    out[BQ_V2] = second ? static_cast<uint16_t>(second->v) : 0;
}

void edge_slopes(const int32_t start[BQ_COUNT], const int32_t end[BQ_COUNT], int dy, BumpEdgeRule rule,
                 int32_t slope[BQ_COUNT]) {
    if (dy == 0) {
        for (int i = 0; i < BQ_COUNT; ++i) slope[i] = 0;
        return;
    }
    if (rule == BumpEdgeRule::TruncatedPositionEstimatedCoordinates) {
        // |delta| < 2^17 for 16-bit values, so delta * 256 stays inside 32 bits.
        slope[BQ_X] = (end[BQ_X] - start[BQ_X]) * 256 / dy;
        slope[BQ_DEPTH] = (end[BQ_DEPTH] - start[BQ_DEPTH]) * 256 / dy;
        const float reciprocal = approx_reciprocal(static_cast<float>(dy));
        for (int i = BQ_U; i < BQ_COUNT; ++i) {
            const float delta = static_cast<float>(end[i] - start[i]);
            slope[i] = nearest_int32(delta * 255.0f * reciprocal);
        }
        return;
    }
    const float divisor = static_cast<float>(dy) / 255.0f;
    for (int i = 0; i < BQ_COUNT; ++i)
        slope[i] = nearest_int32(static_cast<float>(end[i] - start[i]) / divisor);
}

}  // namespace

void setup_bump_triangle(const ScreenPoint points[3], const TexCoord tex_coords[3],
                         const MapPosition map_positions[3], const int16_t depths[3],
                         const TexCoord* second_tex_coords, BumpEdgeRule rule, BumpTriangle& triangle) {
    int order[3];
    sort_points_by_y(points, order);
    for (int s = 0; s < 3; ++s) {
        const int i = order[s];
        vertex_values(points[i], tex_coords[i], map_positions[i], depths[i],
                      second_tex_coords ? &second_tex_coords[i] : nullptr, triangle.value[s]);
    }
    TriangleEdges<BQ_COUNT>& edges = triangle.edges;
    edges.y_a = points[order[0]].y;
    edges.y_b = points[order[1]].y;
    edges.y_c = points[order[2]].y;
    for (int i = 0; i < BQ_COUNT; ++i) {
        edges.top[i] = wrap_shl(triangle.value[0][i], 8);
        edges.middle[i] = wrap_shl(triangle.value[1][i], 8);
    }
    triangle.rule = rule;
}

void bump_edge_slopes(const BumpTriangle& triangle, int from, int to, int32_t slope[BQ_COUNT]) {
    const int y[3] = {triangle.edges.y_a, triangle.edges.y_b, triangle.edges.y_c};
    edge_slopes(triangle.value[from], triangle.value[to], y[to] - y[from], triangle.rule, slope);
}
