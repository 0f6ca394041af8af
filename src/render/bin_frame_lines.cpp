// The line and point models' bins: each binner share walks its range of the edges (or
// vertices) once, rounds the endpoints to pixels and files the item under every band its
// rows reach.
#include <algorithm>
#include <new>

#include "render/draw_models.h"
#include "render/frame_inputs.h"
#include "render/line_models.h"
#include "render/raster_inputs.h"
#include "services/worker_group.h"

namespace {

bool is_line_model(DrawModel model) { return model_raster_split(model) == RasterSplit::Rows; }

inline bool inside_view(const ScreenPoint& p, int width, int height) {
    return p.x >= 0 && p.x < width && p.y >= 0 && p.y < height;
}

inline void add_item(LineBin& bin, uint32_t item) {
    if (bin.count == bin.items.size()) bin.items.resize(std::max<size_t>(1024, 2 * bin.items.size()));
    bin.items[bin.count++] = item;
}

// Edges whose two endpoints round into the view: every line model draws no other (the
// rounding of vertex_screen is the models' own, and its 16-bit saturation keeps a point
// outside any view narrower than 32768 pixels outside). Filed under the bands of the rows
// between the two endpoints, which hold every pixel the line can draw.
void bin_edges(const FrameContext& frame, LineBins& lb, int s) {
    const MeshObject& object = frame.object;
    const int width = frame.buffers.width, height = frame.buffers.height;
    const uint32_t vertex_count = object.vertex_count;
    const Float3* view_vertices = object.view_vertices;
    const uint16_t* band_of_row = lb.band_of_row.data();
    LineBin* bins = &lb.bins[size_t(s) * lb.bands];
    uint32_t first, end;
    share_range(object.edge_count, s, lb.binners, first, end);
    for (uint32_t e = first; e < end; ++e) {
        const Edge& edge = object.edges[e];
        if (edge.lo >= vertex_count || edge.hi >= vertex_count) continue;
        const ScreenPoint p = vertex_screen(view_vertices + edge.lo).point;
        const ScreenPoint q = vertex_screen(view_vertices + edge.hi).point;
        if (!inside_view(p, width, height) || !inside_view(q, width, height)) continue;
        const int last = band_of_row[std::max(p.y, q.y)];
        for (int b = band_of_row[std::min(p.y, q.y)]; b <= last; ++b) add_item(bins[b], e);
    }
}

// Vertices that round into the view, as pixel indices, under the band of their row.
void bin_points(const FrameContext& frame, LineBins& lb, int s) {
    const MeshObject& object = frame.object;
    const int width = frame.buffers.width, height = frame.buffers.height;
    const Float3* view_vertices = object.view_vertices;
    const uint16_t* band_of_row = lb.band_of_row.data();
    LineBin* bins = &lb.bins[size_t(s) * lb.bands];
    uint32_t first, end;
    share_range(object.vertex_count, s, lb.binners, first, end);
    for (uint32_t v = first; v < end; ++v) {
        const ScreenPoint p = vertex_screen(view_vertices + v).point;
        if (!inside_view(p, width, height)) continue;
        add_item(bins[band_of_row[p.y]], uint32_t(p.y) * uint32_t(width) + uint32_t(p.x));
    }
}

}  // namespace

void bin_frame_lines(FrameContext& frame) {
    if (!frame.inputs) return;
    LineBins& lb = frame.inputs->lines;
    lb.ready = false;
    const DrawModel model = frame.settings.draw_model;
    const MeshObject& object = frame.object;
    const int width = frame.buffers.width, height = frame.buffers.height;
    if (!is_line_model(model) || !object.view_vertices || width <= 0 || height <= 0) return;
    const bool points = model == DrawModel::Nodes;
    if (points ? object.vertex_count == 0 : object.edge_count == 0 || !object.edges) return;
    lb.bands = raster_share_count(frame);
    lb.binners = frame_workers(frame);
    std::vector<char> failed;
    std::vector<uint64_t> load;  // items per band
    try {
        lb.bins.resize(size_t(lb.bands) * lb.binners);
        lb.band_of_row.resize(size_t(height));
        lb.band_order.resize(size_t(lb.bands));
        failed.assign(size_t(lb.binners), 0);
        load.assign(size_t(lb.bands), 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (int b = 0; b < lb.bands; ++b) {
        const RasterBand band = raster_band(model, b, lb.bands, width, height);
        for (int y = band.ymin; y < band.ymax; ++y) lb.band_of_row[size_t(y)] = uint16_t(b);
    }
    run_worker_group(lb.binners, [&](int s) {
        LineBin* bins = &lb.bins[size_t(s) * lb.bands];
        for (int b = 0; b < lb.bands; ++b) bins[b].count = 0;
        try {
            if (points)
                bin_points(frame, lb, s);
            else
                bin_edges(frame, lb, s);
        } catch (const std::bad_alloc&) {
            failed[size_t(s)] = 1;
        }
    });
    for (char f : failed)
        if (f) return;
    for (int s = 0; s < lb.binners; ++s)
        for (int b = 0; b < lb.bands; ++b) load[size_t(b)] += lb.bins[size_t(s) * lb.bands + b].count;
    for (int b = 0; b < lb.bands; ++b) lb.band_order[size_t(b)] = b;
    std::stable_sort(lb.band_order.begin(), lb.band_order.end(),
                     [&load](int x, int y) { return load[size_t(x)] > load[size_t(y)]; });
    lb.ready = true;
}

int line_band_in_draw_order(const FrameContext& frame, int bands, int j) {
    const LineBins* lb = frame.inputs ? &frame.inputs->lines : nullptr;
    if (!lb || !lb->ready || lb->bands != bands || j < 0 || j >= int(lb->band_order.size())) return j;
    return lb->band_order[size_t(j)];
}
