#include <algorithm>

#include "raster/float_fillers.h"
#include "render/draw_models.h"
#include "render/rasterize_faces.h"

// Bands share out the rows 2 (H >> 1) of the two half-height bands (an odd last row is in
// neither, so it stays undrawn), but for model 10, whose filler draws every row; tiles and
// the rows of the line models share out all H rows at full width; quadrants ignore
// `shares` (there are always four). Every split covers
// the same pixels as one call over the whole, and the fillers give a pixel the same bits
// whichever band or tile draws it.
RasterBand raster_band(DrawModel model, int k, int shares, int width, int height) {
    const int16_t w = static_cast<int16_t>(width), h = static_cast<int16_t>(height);
    if (shares < 1) shares = 1;
    if (k < 0) k = 0;
    if (k >= shares) k = shares - 1;
    auto split = [&](int rows) {
        const int64_t first = int64_t(k) * rows / shares, end = int64_t(k + 1) * rows / shares;
        return RasterBand{static_cast<int16_t>(first), static_cast<int16_t>(end), 0, w};
    };
    switch (model_raster_split(model)) {
    case RasterSplit::Bands: return split(model == DrawModel::FlatFloatDepth ? height : 2 * (height >> 1));
    case RasterSplit::Tiles:
    case RasterSplit::Rows: return split(height);
    case RasterSplit::Quadrants: {
        const Quadrant q = view_quadrant(k, width, height);
        return RasterBand{int16_t(q.ymin), int16_t(q.ymax), int16_t(q.xmin), int16_t(q.xmax)};
    }
    case RasterSplit::WindowThread:
    case RasterSplit::OwnPasses: break;
    }
    return RasterBand{0, h, 0, w};
}

// The band and line models cut the view into several bands per worker: the pool hands
// bands out as workers come free, so a band crowded with faces does not keep the others
// waiting.
constexpr int BANDS_PER_WORKER = 4;
constexpr int MAX_BANDS = MAX_RASTER_SHARES;

// Models 17 to 19 draw their tiles as strips of about this many rows: a strip's depths,
// which its pre-pass has just written, are still in the cache when the same share shades
// the strip. Their pre-pass reads a strip's bin, which holds every face it needs only
// while culling is off; with culling on each tile walks all faces, so there are no more
// tiles than workers.
constexpr int PREPASS_STRIP_ROWS = 32;

// Model 14 below this many vertices draws without bins.
constexpr uint32_t FEW_POINTS = 16384;

int raster_share_count(const FrameContext& frame) {
    switch (model_raster_split(frame.settings.draw_model)) {
    case RasterSplit::Bands: return std::min(MAX_BANDS, BANDS_PER_WORKER * frame_workers(frame));
    case RasterSplit::Rows:
        // A few thousand points are found faster by each worker's one band walking them all
        // than by binning them in a job of their own.
        if (frame.settings.draw_model == DrawModel::Nodes && frame.object.vertex_count < FEW_POINTS)
            return frame_workers(frame);
        return std::min(MAX_BANDS, BANDS_PER_WORKER * frame_workers(frame));
    case RasterSplit::Tiles: {
        const int workers = frame_workers(frame);
        // Models 15 and 16: several tiles per worker, handed out as workers come free, so
        // the wide rows of an object in the middle of the view do not keep the others
        // waiting.
        if (!model_has_depth_prepass(frame.settings.draw_model))
            return std::min(MAX_BANDS, BANDS_PER_WORKER * workers);
        if (frame.settings.culling) return workers;
        return std::min(MAX_BANDS, std::max(workers, frame.buffers.height / PREPASS_STRIP_ROWS));
    }
    case RasterSplit::Quadrants: return 4;
    case RasterSplit::WindowThread:
    case RasterSplit::OwnPasses: break;
    }
    return 1;
}
