// The line and point models' bins: each binner share walks its range of the edges (or
// vertices) once, makes each one's record and files it under every band its rows reach.
#include <algorithm>
#include <new>

#include "render/draw_models.h"
#include "render/frame_inputs.h"
#include "render/line_models.h"
#include "render/line_records.h"
#include "services/worker_group.h"

namespace {

// Appends n words after the count words in use. Since count and not items.size() marks the fill, a
// bin reset to count 0 keeps its storage and later frames seldom allocate. The resize can throw
// std::bad_alloc, which the worker lambda in bin_frame_lines catches.
inline void add_record(LineBin& bin, const uint32_t* words, int n) {
    if (bin.count + uint32_t(n) > bin.items.size())
        bin.items.resize(std::max<size_t>(1024, 2 * bin.items.size() + size_t(n)));
    for (int i = 0; i < n; ++i) bin.items[bin.count + uint32_t(i)] = words[i];
    bin.count += uint32_t(n);
}

// The records of the edges of share s, each filed under every band its rows reach.
void bin_edges(const FrameContext& frame, DrawModel model, LineBins& lb, int s) {
    const uint16_t* band_of_row = lb.band_of_row.data();
    // Each share owns a run of lb.bands bins, so shares append in parallel without locks: with 3
    // bands, share 2 writes bins[6] to bins[8].
    LineBin* bins = &lb.bins[size_t(s) * lb.bands];
    const int words = line_record_words(model);
    uint32_t first, end;
    share_range(frame.object.edge_count, s, lb.binners, first, end);
    uint32_t record[MAX_LINE_RECORD_WORDS];
    const uint32_t* texels = model == DrawModel::GouraudLine ? lb.vertex_texels.data() : nullptr;
    for (uint32_t e = first; e < end; ++e) {
        int top, bottom;
        if (!make_edge_record(frame, model, e, record, top, bottom, texels)) continue;
        const int last = band_of_row[bottom];
        // The last band is included, and each band gets its own copy: with bands of 20 rows, an
        // edge over rows 10 to 50 is filed under bands 0, 1 and 2.
        for (int b = band_of_row[top]; b <= last; ++b) add_record(bins[b], record, words);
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
        // This test must come first: p.y indexes band_of_row, and a negative coordinate would wrap
        // in the unsigned pixel index.
        if (!inside_view(p, width, height)) continue;
        const uint32_t pixel = uint32_t(p.y) * uint32_t(width) + uint32_t(p.x);
        add_record(bins[band_of_row[p.y]], &pixel, 1);
    }
}

}  // namespace

void bin_frame_lines(FrameContext& frame) {
    if (!frame.inputs) return;
    LineBins& lb = frame.inputs->lines;
    // Cleared before any return, so a frame that stops early can't leave the last frame's bins
    // marked as usable.
    lb.ready = false;
    const DrawModel model = frame.settings.draw_model;
    const MeshObject& object = frame.object;
    const int width = frame.buffers.width, height = frame.buffers.height;
    if (model_raster_split(model) != RasterSplit::Rows || !line_model_has_arrays(object, model) ||
        width <= 0 || height <= 0)
        return;
    const bool points = model == DrawModel::Nodes;
    // As many bands as workers: each walks all the points (see raster_share_count).
    if (points && raster_share_count(frame) == frame_workers(frame)) return;
    lb.bands = raster_share_count(frame);
    lb.binners = frame_workers(frame);
    // Elements are char, not bool: std::vector<bool> packs flags into shared words, and shares
    // setting neighbouring flags would race.
    std::vector<char> failed;
    std::vector<uint64_t> load;  // items per band
    try {
        lb.bins.resize(size_t(lb.bands) * lb.binners);
        lb.band_of_row.resize(size_t(height));
        lb.band_order.resize(size_t(lb.bands));
        failed.assign(size_t(lb.binners), 0);
        if (model == DrawModel::GouraudLine) lb.vertex_texels.resize(object.vertex_count);
        load.assign(size_t(lb.bands), 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    for (int b = 0; b < lb.bands; ++b) {
        const RasterBand band = raster_band(model, b, lb.bands, width, height);
        for (int y = band.ymin; y < band.ymax; ++y) lb.band_of_row[size_t(y)] = uint16_t(b);
    }
    // A separate pass that must finish before the edges are binned, because an edge may use
    // vertices whose texels another share computes.
    if (model == DrawModel::GouraudLine)
        run_worker_group(lb.binners, [&](int s) {
            uint32_t first, end;
            share_range(object.vertex_count, s, lb.binners, first, end);
            for (uint32_t v = first; v < end; ++v) lb.vertex_texels[v] = line_light_texel(frame, v);
        });
    run_worker_group(lb.binners, [&](int s) {
        LineBin* bins = &lb.bins[size_t(s) * lb.bands];
        // The bins still hold the previous frame's counts, so each share resets its own before
        // appending.
        for (int b = 0; b < lb.bands; ++b) bins[b].count = 0;
        try {
            if (points)
                bin_points(frame, lb, s);
            else
                bin_edges(frame, model, lb, s);
        } catch (const std::bad_alloc&) {
            failed[size_t(s)] = 1;
        }
    });
    // One failed share means missing records, so the whole result is dropped and ready stays
    // false.
    for (char f : failed)
        if (f) return;
    for (int s = 0; s < lb.binners; ++s)
        for (int b = 0; b < lb.bands; ++b) load[size_t(b)] += lb.bins[size_t(s) * lb.bands + b].count;
    for (int b = 0; b < lb.bands; ++b) lb.band_order[size_t(b)] = b;
    // Heaviest band first, with ties kept in band order: loads 5, 9, 5 give the order 1, 0, 2.
    std::stable_sort(lb.band_order.begin(), lb.band_order.end(),
                     [&load](int x, int y) { return load[size_t(x)] > load[size_t(y)]; });
    lb.ready = true;
}

// Maps the j-th job to a band by falling load. It returns j itself when the bins aren't ready,
// were built for another band count, or j is out of range, so callers still get a usable order
// without bins.
int line_band_in_draw_order(const FrameContext& frame, int bands, int j) {
    const LineBins* lb = frame.inputs ? &frame.inputs->lines : nullptr;
    if (!lb || !lb->ready || lb->bands != bands || j < 0 || j >= int(lb->band_order.size())) return j;
    return lb->band_order[size_t(j)];
}
