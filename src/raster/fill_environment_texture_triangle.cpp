// Draw model 7 "Double Texture Mapping": the environment colour at the interpolated
// normal position times the texture at the interpolated texture coordinate.
#include "raster/bump_setup.h"
#include "raster/bump_spans.h"

namespace {

// Common path of the direct and walked forms. It has the same structure as the bump models but
// takes no bump map: the span fillers get only the environment map and the texture map, along with
// the two ends of the row.
void environment_texture_triangle(const ScreenPoint points[3], const TexCoord tex_coords[3],
                                  const MapPosition map_positions[3], const int16_t depths[3],
                                  const uint32_t* environment_map, const uint32_t* texture_map, bool direct,
                                  const RasterTarget& target) {
    // The edge rule is the one model 4 uses, and nullptr again means no second set of coordinates,
    // so the texture is looked up with tex_coords. Only rows from target.ymin to target.ymax are
    // asked for.
    draw_bump_triangle(points, tex_coords, map_positions, depths, nullptr,
                       BumpEdgeRule::TruncatedPositionEstimatedCoordinates, target.ymin, target.ymax, direct,
                       [&](int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end) {
                           // The flag given to draw_bump_triangle above also picks the filler, so
                           // span ends made for one form are never drawn by the filler of the
                           // other.
                           if (direct)
                               environment_texture_span(y, long_end, short_end, environment_map, texture_map,
                                                        target);
                           else
                               fill_environment_texture_span_plain(y, long_end, short_end, environment_map,
                                                                   texture_map, target);
                       });
}

}  // namespace

// Direct form: rows are drawn by environment_texture_span. The environment map comes before the
// texture map in the arguments; both are const uint32_t*, so the compiler would not catch a swap.
void fill_environment_texture_triangle(const ScreenPoint points[3], const TexCoord tex_coords[3],
                                       const MapPosition map_positions[3], const int16_t depths[3],
                                       const uint32_t* environment_map, const uint32_t* texture_map,
                                       const RasterTarget& target) {
    environment_texture_triangle(points, tex_coords, map_positions, depths, environment_map, texture_map,
                                 true, target);
}

// Walked form: passes false for direct, which sends rows to fill_environment_texture_span_plain.
void fill_environment_texture_triangle_walked(const ScreenPoint points[3], const TexCoord tex_coords[3],
                                              const MapPosition map_positions[3], const int16_t depths[3],
                                              const uint32_t* environment_map, const uint32_t* texture_map,
                                              const RasterTarget& target) {
    environment_texture_triangle(points, tex_coords, map_positions, depths, environment_map, texture_map,
                                 false, target);
}
