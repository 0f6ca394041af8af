// The edge and vertex loops of the line and point models, one band of rows at a time.
#include <algorithm>

#include "raster/integer_fillers.h"
#include "render/draw_models.h"
#include "render/frame_inputs.h"
#include "render/line_drawing.h"
#include "render/line_models.h"
#include "render/line_records.h"
#include "render/palette.h"

namespace {

void texel_colour(uint32_t texel, float out[3]) {
    out[0] = static_cast<float>(texel & 0xFF);
    out[1] = static_cast<float>((texel >> 8) & 0xFF);
    out[2] = static_cast<float>((texel >> 16) & 0xFF);
}

// One edge record of the model in the rows of the band.
inline void draw_edge_record(const FrameContext& frame, DrawModel model, const uint32_t* record,
                             const RasterBand& band) {
    const PixelBuffers& b = frame.buffers;
    switch (model) {
    case DrawModel::GouraudLine: {
        // Model 9: shaded between the LightMap colours of the endpoints' normals.
        const ScreenPoint p = word_point(record[0]), q = word_point(record[1]);
        float cp[3], cq[3];
        texel_colour(record[2], cp);
        texel_colour(record[3], cq);
        draw_gouraud_line_in_rows(p.x, p.y, cp, q.x, q.y, cq, b.frame, b.width, b.height, band.ymin,
                                  band.ymax);
        break;
    }
    case DrawModel::TexturedLineEnvironment:
    case DrawModel::TexturedLine: {
        // Models 11 and 12: depth-tested, textured from the environment map at the
        // endpoints' normal coordinates (11) or from the texture at their texture
        // coordinates (12).
        LineEndpoint ends[2];
        std::memcpy(ends, record, sizeof ends);
        const uint32_t* map =
            model == DrawModel::TexturedLineEnvironment ? frame.maps.environment_map : frame.maps.texture_map;
        draw_textured_line_in_rows(ends[0], ends[1], map, b.frame, reinterpret_cast<int32_t*>(b.zbuffer),
                                   b.width, b.height, band.ymin, band.ymax);
        break;
    }
    default: {
        // Model 13: green, without depth.
        const ScreenPoint p = word_point(record[0]), q = word_point(record[1]);
        draw_line_in_rows(p.x, p.y, q.x, q.y, 0, 0, b.width, b.height, b.frame, b.width, PALETTE_GREEN,
                          band.ymin, band.ymax);
        break;
    }
    }
}

// The band's bins, share by share, or null when they are not ready for it.
const LineBins* ready_bins(const FrameContext& frame, int share) {
    const LineBins* lb = frame.inputs ? &frame.inputs->lines : nullptr;
    return lb && lb->ready && share >= 0 && share < lb->bands ? lb : nullptr;
}

// Models 9, 11, 12 and 13: every edge whose two rounded endpoints lie in the view, in edge
// order.
void draw_edges(const FrameContext& frame, DrawModel model, const RasterBand& band, int share) {
    const int words = line_record_words(model);
    if (const LineBins* lb = ready_bins(frame, share)) {
        for (int s = 0; s < lb->binners; ++s) {
            const LineBin& bin = lb->bins[size_t(s) * lb->bands + share];
            for (uint32_t i = 0; i < bin.count; i += uint32_t(words))
                draw_edge_record(frame, model, bin.items.data() + i, band);
        }
        return;
    }
    uint32_t record[MAX_LINE_RECORD_WORDS];
    for (uint32_t e = 0; e < frame.object.edge_count; ++e) {
        int top, bottom;
        if (!make_edge_record(frame, model, e, record, top, bottom)) continue;
        if (bottom < band.ymin || top >= band.ymax) continue;
        draw_edge_record(frame, model, record, band);
    }
}

// Model 14: a white pixel at every vertex inside the view; no depth, no culling.
void draw_nodes(const FrameContext& frame, const RasterBand& band, int share) {
    const MeshObject& object = frame.object;
    uint32_t* pixels = frame.buffers.frame;
    const int w = frame.buffers.width;
    if (const LineBins* lb = ready_bins(frame, share)) {
        for (int s = 0; s < lb->binners; ++s) {
            const LineBin& bin = lb->bins[size_t(s) * lb->bands + share];
            for (uint32_t i = 0; i < bin.count; ++i) pixels[bin.items[i]] = 0x00FFFFFF;
        }
        return;
    }
    for (uint32_t i = 0; i < object.vertex_count; ++i) {
        const ScreenPoint p = vertex_screen(object.view_vertices + i).point;
        if (p.x < 0 || p.x >= w || p.y < band.ymin || p.y >= band.ymax) continue;
        pixels[static_cast<size_t>(p.y) * w + p.x] = 0x00FFFFFF;
    }
}

}  // namespace

void draw_line_model_rows(const FrameContext& frame, DrawModel model, const RasterBand& band, int share) {
    if (model_raster_split(model) != RasterSplit::Rows || !line_model_has_arrays(frame.object, model)) return;
    if (model == DrawModel::Nodes)
        draw_nodes(frame, band, share);
    else
        draw_edges(frame, model, band, share);
}
