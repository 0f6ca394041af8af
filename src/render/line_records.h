// What a line or point model needs of one edge (or vertex) to draw it, made once: the
// binning files this record, so a band draws from it without going back to the edge, its
// vertices and the maps. A record is a few 32-bit words; every model has its own layout.
#pragma once

#include <cstdint>
#include <cstring>

#include "raster/integer_fillers.h"
#include "render/draw_models.h"
#include "render/raster_inputs.h"
#include "render/render_frame.h"

// Words per record: model 9 the two points and the two LightMap texels, models 11 and 12
// the two LineEndpoints, model 13 the two points, model 14 the pixel index.
constexpr int line_record_words(DrawModel model) {
    return model == DrawModel::GouraudLine                                                   ? 4
           : model == DrawModel::TexturedLineEnvironment || model == DrawModel::TexturedLine ? 5
           : model == DrawModel::SimpleLine                                                  ? 2
                                                                                             : 1;
}
constexpr int MAX_LINE_RECORD_WORDS = 5;
static_assert(2 * sizeof(LineEndpoint) == 5 * sizeof(uint32_t), "two endpoints fill five words");

inline bool inside_view(const ScreenPoint& p, int width, int height) {
    return p.x >= 0 && p.x < width && p.y >= 0 && p.y < height;
}

// Model 9's colour of vertex v: the LightMap texel at its view normal's coordinates.
inline uint32_t line_light_texel(const FrameContext& frame, uint32_t v) {
    return frame.maps.light_map[map_index_of(normal_coordinates(frame.object.view_vertex_normals + v))];
}

inline uint32_t point_word(const ScreenPoint& p) {
    uint32_t w;
    std::memcpy(&w, &p, sizeof w);
    return w;
}
inline ScreenPoint word_point(uint32_t w) {
    ScreenPoint p;
    std::memcpy(&p, &w, sizeof p);
    return p;
}

// The record of edge e of a line model in `out`, and the rows top <= y <= bottom between
// its endpoints, which hold every pixel it can draw. False, and nothing to draw, for an
// edge with an index past the vertices or an endpoint that does not round into the view:
// no line model draws such an edge (vertex_screen rounds as the models do, and its 16-bit
// saturation keeps a point outside any view narrower than 32768 pixels outside). Model 9
// takes its texels from `vertex_texels` (one per vertex) when given, otherwise from the
// LightMap at the endpoints' normals.
inline bool make_edge_record(const FrameContext& frame, DrawModel model, uint32_t e, uint32_t* out, int& top,
                             int& bottom, const uint32_t* vertex_texels = nullptr) {
    const MeshObject& object = frame.object;
    const Edge& edge = object.edges[e];
    if (edge.lo >= object.vertex_count || edge.hi >= object.vertex_count) return false;
    const VertexScreen sp = vertex_screen(object.view_vertices + edge.lo);
    const VertexScreen sq = vertex_screen(object.view_vertices + edge.hi);
    const int width = frame.buffers.width, height = frame.buffers.height;
    if (!inside_view(sp.point, width, height) || !inside_view(sq.point, width, height)) return false;
    top = sp.point.y < sq.point.y ? sp.point.y : sq.point.y;
    bottom = sp.point.y < sq.point.y ? sq.point.y : sp.point.y;
    out[0] = point_word(sp.point);
    out[1] = point_word(sq.point);
    switch (model) {
    case DrawModel::GouraudLine:
        if (vertex_texels) {
            out[2] = vertex_texels[edge.lo];
            out[3] = vertex_texels[edge.hi];
        } else {
            out[2] = line_light_texel(frame, edge.lo);
            out[3] = line_light_texel(frame, edge.hi);
        }
        break;
    case DrawModel::TexturedLineEnvironment:
    case DrawModel::TexturedLine: {
        const bool environment = model == DrawModel::TexturedLineEnvironment;
        const TexelPair tp = environment ? normal_coordinates(object.view_vertex_normals + edge.lo)
                                         : object.tex_coords[edge.lo];
        const TexelPair tq = environment ? normal_coordinates(object.view_vertex_normals + edge.hi)
                                         : object.tex_coords[edge.hi];
        const LineEndpoint ends[2] = {{sp.point.x, sp.point.y, sp.depth, tp.u, tp.v},
                                      {sq.point.x, sq.point.y, sq.depth, tq.u, tq.v}};
        std::memcpy(out, ends, sizeof ends);
        break;
    }
    default: break;
    }
    return true;
}

// Whether the model's arrays are there to make its records.
inline bool line_model_has_arrays(const MeshObject& object, DrawModel model) {
    if (!object.view_vertices) return false;
    if (model == DrawModel::Nodes) return object.vertex_count > 0;
    if (object.edge_count == 0 || !object.edges) return false;
    if (model == DrawModel::GouraudLine || model == DrawModel::TexturedLineEnvironment)
        return object.view_vertex_normals != nullptr;
    if (model == DrawModel::TexturedLine) return object.tex_coords != nullptr;
    return true;
}
