// The edge and vertex loops of the line and point models, one band of rows at a time.
#include <algorithm>

#include "raster/integer_fillers.h"
#include "render/draw_models.h"
#include "render/frame_inputs.h"
#include "render/line_drawing.h"
#include "render/line_models.h"
#include "render/palette.h"
#include "render/raster_inputs.h"

namespace {

// Calls draw(i) for every item of the band in array order: the band's bins share by share
// when they are ready, otherwise i = 0 .. count - 1 (the caller tests each item itself).
template <typename Draw>
void for_each_band_item(const FrameContext& frame, int share, uint32_t count, Draw draw) {
    const LineBins* lb = frame.inputs ? &frame.inputs->lines : nullptr;
    if (lb && lb->ready && share >= 0 && share < lb->bands) {
        for (int s = 0; s < lb->binners; ++s) {
            const LineBin& bin = lb->bins[size_t(s) * lb->bands + share];
            for (uint32_t i = 0; i < bin.count; ++i) draw(bin.items[i]);
        }
        return;
    }
    for (uint32_t i = 0; i < count; ++i) draw(i);
}

// True when the rows between p and q miss [ymin, ymax): no line model draws there.
inline bool rows_miss_band(const ScreenPoint& p, const ScreenPoint& q, const RasterBand& band) {
    return std::max(p.y, q.y) < band.ymin || std::min(p.y, q.y) >= band.ymax;
}

// Model 9: every edge whose two rounded endpoints lie in the view, shaded between the
// LightMap colours of its endpoints' normals.
void draw_gouraud_edge_lines(const FrameContext& frame, const RasterBand& band, int share) {
    const MeshObject& object = frame.object;
    if (object.edge_count == 0 || !object.edges || !object.view_vertices || !object.view_vertex_normals)
        return;
    const int w = frame.buffers.width, h = frame.buffers.height;
    const uint32_t* light_map = frame.maps.light_map;
    auto colour_of = [&](uint32_t v, float out[3]) {
        const uint32_t texel = light_map[map_index_of(normal_coordinates(object.view_vertex_normals + v))];
        out[0] = static_cast<float>(texel & 0xFF);
        out[1] = static_cast<float>((texel >> 8) & 0xFF);
        out[2] = static_cast<float>((texel >> 16) & 0xFF);
    };
    for_each_band_item(frame, share, object.edge_count, [&](uint32_t e) {
        const Edge& edge = object.edges[e];
        if (edge.lo >= object.vertex_count || edge.hi >= object.vertex_count) return;
        const ScreenPoint p = vertex_screen(object.view_vertices + edge.lo).point;
        const ScreenPoint q = vertex_screen(object.view_vertices + edge.hi).point;
        if (rows_miss_band(p, q, band)) return;
        float cp[3], cq[3];
        colour_of(edge.lo, cp);
        colour_of(edge.hi, cq);
        draw_gouraud_line_in_rows(p.x, p.y, cp, q.x, q.y, cq, frame.buffers.frame, w, h, band.ymin,
                                  band.ymax);
    });
}

// Models 11 and 12: every edge as a depth-tested line textured from the environment map at
// the endpoints' normal coordinates (11) or from the texture at their texture coordinates
// (12).
void draw_textured_edge_lines(const FrameContext& frame, const RasterBand& band, int share,
                              bool environment) {
    const MeshObject& object = frame.object;
    if (object.edge_count == 0 || !object.edges || !object.view_vertices) return;
    if (environment ? !object.view_vertex_normals : !object.tex_coords) return;
    const PixelBuffers& b = frame.buffers;
    const uint32_t* map = environment ? frame.maps.environment_map : frame.maps.texture_map;
    auto endpoint = [&](uint32_t v, const VertexScreen& s) {
        const TexelPair t =
            environment ? normal_coordinates(object.view_vertex_normals + v) : object.tex_coords[v];
        return LineEndpoint{s.point.x, s.point.y, s.depth, t.u, t.v};
    };
    for_each_band_item(frame, share, object.edge_count, [&](uint32_t e) {
        const Edge& edge = object.edges[e];
        if (edge.lo >= object.vertex_count || edge.hi >= object.vertex_count) return;
        const VertexScreen sp = vertex_screen(object.view_vertices + edge.lo);
        const VertexScreen sq = vertex_screen(object.view_vertices + edge.hi);
        if (rows_miss_band(sp.point, sq.point, band)) return;
        draw_textured_line_in_rows(endpoint(edge.lo, sp), endpoint(edge.hi, sq), map, b.frame,
                                   reinterpret_cast<int32_t*>(b.zbuffer), b.width, b.height, band.ymin,
                                   band.ymax);
    });
}

// Model 13: every edge whose two rounded endpoints lie in the view, as a green line
// without depth.
void draw_edge_lines(const FrameContext& frame, const RasterBand& band, int share) {
    const MeshObject& object = frame.object;
    if (object.edge_count == 0 || !object.edges || !object.view_vertices) return;
    const int w = frame.buffers.width, h = frame.buffers.height;
    for_each_band_item(frame, share, object.edge_count, [&](uint32_t e) {
        const Edge& edge = object.edges[e];
        if (edge.lo >= object.vertex_count || edge.hi >= object.vertex_count) return;
        const ScreenPoint p = vertex_screen(object.view_vertices + edge.lo).point;
        const ScreenPoint q = vertex_screen(object.view_vertices + edge.hi).point;
        if (rows_miss_band(p, q, band)) return;
        draw_line_in_rows(p.x, p.y, q.x, q.y, 0, 0, w, h, frame.buffers.frame, w, PALETTE_GREEN, band.ymin,
                          band.ymax);
    });
}

// Model 14: a white pixel at every vertex inside the view; no depth, no culling.
void draw_nodes(const FrameContext& frame, const RasterBand& band, int share) {
    const MeshObject& object = frame.object;
    if (object.vertex_count == 0 || !object.view_vertices) return;
    uint32_t* pixels = frame.buffers.frame;
    const int w = frame.buffers.width, h = frame.buffers.height;
    const LineBins* lb = frame.inputs ? &frame.inputs->lines : nullptr;
    if (lb && lb->ready && share >= 0 && share < lb->bands) {
        for (int s = 0; s < lb->binners; ++s) {
            const LineBin& bin = lb->bins[size_t(s) * lb->bands + share];
            for (uint32_t i = 0; i < bin.count; ++i) pixels[bin.items[i]] = 0x00FFFFFF;
        }
        return;
    }
    const int ymin = std::max<int>(band.ymin, 0), ymax = std::min<int>(band.ymax, h);
    for (uint32_t i = 0; i < object.vertex_count; ++i) {
        const ScreenPoint p = vertex_screen(object.view_vertices + i).point;
        if (p.x < 0 || p.x >= w || p.y < ymin || p.y >= ymax) continue;
        pixels[static_cast<size_t>(p.y) * w + p.x] = 0x00FFFFFF;
    }
}

}  // namespace

void draw_line_model_rows(const FrameContext& frame, DrawModel model, const RasterBand& band, int share) {
    switch (model) {
    case DrawModel::GouraudLine: draw_gouraud_edge_lines(frame, band, share); break;
    case DrawModel::TexturedLineEnvironment: draw_textured_edge_lines(frame, band, share, true); break;
    case DrawModel::TexturedLine: draw_textured_edge_lines(frame, band, share, false); break;
    case DrawModel::SimpleLine: draw_edge_lines(frame, band, share); break;
    case DrawModel::Nodes: draw_nodes(frame, band, share); break;
    default: break;
    }
}
