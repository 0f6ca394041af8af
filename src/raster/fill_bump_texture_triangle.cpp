// Draw model 8 "Bump and Texture Mapping Pararell": the bump-displaced environment colour
// multiplied by a texture fetched at a second set of texture coordinates.
#include "raster/bump_setup.h"
#include "raster/bump_spans.h"

namespace {

// Shared body of the two entry points below. draw_bump_triangle works from the geometry and calls
// the lambda with a row and its two span ends; the lambda adds the maps and the target and draws
// the row. The direct flag is used twice, by draw_bump_triangle and by the lambda, and both must
// get the same value.
void bump_texture_triangle(const ScreenPoint points[3], const TexCoord tex_coords[3],
                           const MapPosition map_positions[3], const int16_t depths[3],
                           const TexCoord second_tex_coords[3], const uint32_t* environment_map,
                           const uint8_t* bump_map, const uint32_t* texture_map, bool direct,
                           const RasterTarget& target) {
    // second_tex_coords is passed here, where models 4 and 7 pass nullptr, and the edge rule also
    // differs from theirs. The maps are not passed: they reach the span fillers through the lambda
    // alone.
    draw_bump_triangle(points, tex_coords, map_positions, depths, second_tex_coords,
                       BumpEdgeRule::AllRoundedOver255, target.ymin, target.ymax, direct,
                       [&](int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end) {
                           // The lambda captures this call's parameters by reference, so it must
                           // not be kept after the call returns.
                           if (direct)
                               bump_texture_span(y, long_end, short_end, bump_map, environment_map,
                                                 texture_map, target);
                           else
                               fill_bump_texture_span_plain(y, long_end, short_end, bump_map, environment_map,
                                                            texture_map, target);
                       });
}

}  // namespace

// Direct form: rows are drawn by bump_texture_span.
void fill_bump_texture_triangle(const ScreenPoint points[3], const TexCoord tex_coords[3],
                                const MapPosition map_positions[3], const int16_t depths[3],
                                const TexCoord second_tex_coords[3], const uint32_t* environment_map,
                                const uint8_t* bump_map, const uint32_t* texture_map,
                                const RasterTarget& target) {
    bump_texture_triangle(points, tex_coords, map_positions, depths, second_tex_coords, environment_map,
                          bump_map, texture_map, true, target);
}

// Walked form: takes the same arguments but passes direct as false, so rows go to
// fill_bump_texture_span_plain.
void fill_bump_texture_triangle_walked(const ScreenPoint points[3], const TexCoord tex_coords[3],
                                       const MapPosition map_positions[3], const int16_t depths[3],
                                       const TexCoord second_tex_coords[3], const uint32_t* environment_map,
                                       const uint8_t* bump_map, const uint32_t* texture_map,
                                       const RasterTarget& target) {
    bump_texture_triangle(points, tex_coords, map_positions, depths, second_tex_coords, environment_map,
                          bump_map, texture_map, false, target);
}
