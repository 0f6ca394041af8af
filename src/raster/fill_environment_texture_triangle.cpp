// Draw model 7 "Double Texture Mapping": the environment colour at the interpolated
// normal position times the texture at the interpolated texture coordinate.
#include "raster/bump_setup.h"

void fill_environment_texture_triangle(const ScreenPoint points[3], const TexCoord tex_coords[3],
                                       const MapPosition map_positions[3], const int16_t depths[3],
                                       int16_t ymin, int16_t ymax, const uint32_t* environment_map,
                                       const uint32_t* texture_map, uint32_t* frame, int32_t* zbuffer,
                                       int width) {
    if (!triangle_rows_meet_band(points, ymin, ymax)) return;
    TriangleEdges<BQ_COUNT> edges;
    setup_bump_edges(points, tex_coords, map_positions, depths, nullptr,
                     BumpEdgeRule::TruncatedPositionEstimatedCoordinates, edges);
    walk_triangle_rows(
        edges, ymin, ymax, [&](int y, const int32_t* long_walker, const int32_t* short_walker) {
            fill_environment_texture_span(y, bump_span_end(long_walker), bump_span_end(short_walker), ymin,
                                          ymax, environment_map, texture_map, frame, zbuffer, width);
        });
}
