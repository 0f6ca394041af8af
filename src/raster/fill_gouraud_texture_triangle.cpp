// Draw model 6 "Gouraud Shading and Texture Mapping": the texture modulated by the
// light-map colour interpolated from the vertices.
#include "raster/gouraud_texture_span.h"
#include "raster/integer_fillers.h"
#include "raster/triangle_walk.h"

namespace {

// Walker quantities; x, colours and u, v are 24.8, depth 25.7. The last is always 0: it
// makes two registers of four for the walkers.
enum { GT_X, GT_DEPTH, GT_BLUE, GT_GREEN, GT_RED, GT_U, GT_V, GT_ZERO, GT_COUNT };

// Vertex values before fixed point: x and depth signed, colours and texture coordinates
// as unsigned 16-bit numbers.
void vertex_values(const ScreenPoint& point, const VertexColorDepth& vertex, const TexCoord& tex,
                   int32_t out[GT_COUNT]) {
    out[GT_X] = point.x;
    out[GT_DEPTH] = vertex.depth;
    // The cast reads a negative stored value as a large one: -1 becomes 65535, not a value below
    // zero.
    out[GT_BLUE] = static_cast<uint16_t>(vertex.blue);
    out[GT_GREEN] = static_cast<uint16_t>(vertex.green);
    out[GT_RED] = static_cast<uint16_t>(vertex.red);
    out[GT_U] = static_cast<uint16_t>(tex.u);
    out[GT_V] = static_cast<uint16_t>(tex.v);
    out[GT_ZERO] = 0;
}

// Vertex values and slopes must use the same scale: 100 starts at 12800 as depth but at 25600 as a
// colour.
int fraction_bits(int quantity) { return quantity == GT_DEPTH ? 7 : 8; }

// Change per row from start to end, in each quantity's own fixed-point scale. The 16-bit
// difference means values more than 32767 apart move the other way round: from 0 to 65535 the
// delta is -1. A flat edge gets zero slopes, which also avoids dividing by zero.
void edge_slopes(const int32_t start[GT_COUNT], const int32_t end[GT_COUNT], int dy,
                 int32_t slope[GT_COUNT]) {
    for (int i = 0; i < GT_COUNT; ++i) {
        // A 16-bit wrapped difference: |delta| <= 2^15, so delta << 8 fits in 32 bits.
        const int32_t delta = static_cast<int16_t>(static_cast<uint16_t>(end[i] - start[i]));
        // Division truncates toward zero, so a walker can end slightly short: x from 10 to 13 over
        // 7 rows steps by 768 / 7 = 109 and reaches 3323 instead of 3328.
        slope[i] = dy == 0 ? 0 : wrap_shl(delta, fraction_bits(i)) / dy;
    }
}

// The initialiser is positional, so this order must match the fields of GouraudTextureSpanEnd; the
// padding lane is dropped.
GouraudTextureSpanEnd span_end(const int32_t* w) {
    return GouraudTextureSpanEnd{w[GT_X], w[GT_DEPTH], w[GT_BLUE], w[GT_GREEN], w[GT_RED], w[GT_U], w[GT_V]};
}

// Sorts the vertices by y, fills the edge data, then hands it to one of two row walkers. With
// `direct` set, slopes are supplied through a callback and rows go to the inlined span; otherwise
// all three slopes are computed beforehand and rows go to the plain span.
void gouraud_texture_triangle(const ScreenPoint points[3], const VertexColorDepth vertices[3],
                              const TexCoord tex_coords[3], const uint32_t* texture_map, bool direct,
                              const RasterTarget& target) {
    if (!triangle_rows_meet_band(points, target.ymin, target.ymax)) return;
    int order[3];
    sort_points_by_y(points, order);
    int32_t value[3][GT_COUNT];
    // One order indexes points, colours and texture coordinates alike, so a vertex keeps its own
    // attributes after sorting.
    for (int s = 0; s < 3; ++s)
        vertex_values(points[order[s]], vertices[order[s]], tex_coords[order[s]], value[s]);

    TriangleEdges<GT_COUNT> edges;
    const int y[3] = {points[order[0]].y, points[order[1]].y, points[order[2]].y};
    edges.y_a = y[0];
    edges.y_b = y[1];
    edges.y_c = y[2];
    // Only the top and middle vertices need fixed-point starting values; the bottom one enters
    // through the slopes alone.
    for (int i = 0; i < GT_COUNT; ++i) {
        edges.top[i] = wrap_shl(value[0][i], fraction_bits(i));
        edges.middle[i] = wrap_shl(value[1][i], fraction_bits(i));
    }
    // `from` and `to` are positions in the sorted order, not indices into the caller's arrays.
    auto slopes = [&](int from, int to, int32_t* out) {
        edge_slopes(value[from], value[to], y[to] - y[from], out);
    };
    auto row = [&](int row_y, const int32_t* long_walker, const int32_t* short_walker) {
        if (direct)
            gouraud_texture_span(row_y, span_end(long_walker), span_end(short_walker), texture_map, target);
        else
            fill_gouraud_texture_span_plain(row_y, span_end(long_walker), span_end(short_walker), texture_map,
                                            target);
    };
    if (direct) {
        draw_triangle_rows(edges, target.ymin, target.ymax, slopes, row);
        return;
    }
    // This walker receives no slope callback, so all three edges must be filled in before the
    // call.
    edge_slopes(value[0], value[2], y[2] - y[0], edges.slope_ac);
    edge_slopes(value[0], value[1], y[1] - y[0], edges.slope_ab);
    edge_slopes(value[1], value[2], y[2] - y[1], edges.slope_bc);
    walk_triangle_rows(edges, target.ymin, target.ymax, row);
}

}  // namespace

void fill_gouraud_texture_triangle(const ScreenPoint points[3], const VertexColorDepth vertices[3],
                                   const TexCoord tex_coords[3], const uint32_t* texture_map,
                                   const RasterTarget& target) {
    gouraud_texture_triangle(points, vertices, tex_coords, texture_map, true, target);
}

void fill_gouraud_texture_triangle_walked(const ScreenPoint points[3], const VertexColorDepth vertices[3],
                                          const TexCoord tex_coords[3], const uint32_t* texture_map,
                                          const RasterTarget& target) {
    gouraud_texture_triangle(points, vertices, tex_coords, texture_map, false, target);
}
