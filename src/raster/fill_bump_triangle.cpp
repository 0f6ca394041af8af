// Draw model 4 "Bump Mapping": environment mapping displaced by the slope of a height
// field sampled at the texture coordinate.
#include "raster/bump_setup.h"
#include "raster/bump_spans.h"

namespace {

// Both public forms end here and differ only in direct, so the edge rule and the row band are the
// same for the two. The environment and bump maps bypass draw_bump_triangle and are read only
// while a row is drawn.
void bump_triangle(const ScreenPoint points[3], const TexCoord tex_coords[3],
                   const MapPosition map_positions[3], const int16_t depths[3],
                   const uint32_t* environment_map, const uint8_t* bump_map, bool direct,
                   const RasterTarget& target) {
    // The nullptr stands for the second texture coordinates, which this model does not have;
    // neither span filler below is given a second texture to look up.
    draw_bump_triangle(points, tex_coords, map_positions, depths, nullptr,
                       BumpEdgeRule::TruncatedPositionEstimatedCoordinates, target.ymin, target.ymax, direct,
                       [&](int y, const BumpSpanEnd& long_end, const BumpSpanEnd& short_end) {
                           // Both branches take the same arguments in the same order, so a
                           // parameter added to one has to be added to the other.
                           if (direct)
                               bump_span(y, long_end, short_end, bump_map, environment_map, target);
                           else
                               fill_bump_span_plain(y, long_end, short_end, bump_map, environment_map,
                                                    target);
                       });
}

}  // namespace

// Direct form: rows are drawn by bump_span, the routine fill_bump_span also forwards to.
void fill_bump_triangle(const ScreenPoint points[3], const TexCoord tex_coords[3],
                        const MapPosition map_positions[3], const int16_t depths[3],
                        const uint32_t* environment_map, const uint8_t* bump_map,
                        const RasterTarget& target) {
    bump_triangle(points, tex_coords, map_positions, depths, environment_map, bump_map, true, target);
}

// Walked form: rows are drawn one at a time by fill_bump_span_plain.
void fill_bump_triangle_walked(const ScreenPoint points[3], const TexCoord tex_coords[3],
                               const MapPosition map_positions[3], const int16_t depths[3],
                               const uint32_t* environment_map, const uint8_t* bump_map,
                               const RasterTarget& target) {
    bump_triangle(points, tex_coords, map_positions, depths, environment_map, bump_map, false, target);
}
