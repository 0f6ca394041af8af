// Draw model 8 "Bump and Texture Mapping Pararell": the bump-displaced environment colour
// multiplied by a texture fetched at a second set of texture coordinates.
#include "raster/bump_setup.h"

void fill_bump_texture_triangle(const ScreenPoint points[3], const TexCoord tex_coords[3],
                                const MapPosition map_positions[3], const int16_t depths[3],
                                const TexCoord second_tex_coords[3], int16_t ymin, int16_t ymax,
                                const uint32_t* environment_map, const uint8_t* bump_map,
                                const uint32_t* texture_map, uint32_t* frame, int32_t* zbuffer, int width) {
    if (!triangle_rows_meet_band(points, ymin, ymax)) return;
    TriangleEdges<BQ_COUNT> edges;
    setup_bump_edges(points, tex_coords, map_positions, depths, second_tex_coords,
                     BumpEdgeRule::AllRoundedOver255, edges);
    walk_triangle_rows(
        edges, ymin, ymax, [&](int y, const int32_t* long_walker, const int32_t* short_walker) {
            fill_bump_texture_span(y, bump_span_end(long_walker), bump_span_end(short_walker), ymin, ymax,
                                   bump_map, environment_map, texture_map, frame, zbuffer, width);
        });
}
