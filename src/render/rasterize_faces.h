// The raster pass: for the current draw model, walk the faces (or edges, or vertices) in
// array order, make each filler's inputs and call it inside one RasterBand.
#pragma once

#include <cstdint>

#include "render/render_frame.h"

// The rows [ymin, ymax) and columns [xmin, xmax) one call may draw.
struct RasterBand {
    int16_t ymin, ymax, xmin, xmax;
};

// Band k of `shares` of a model: models 0 to 8 split the rows [0, 2 (H >> 1)) into
// `shares` bands of whole rows; models 15 to 21 split the rows [0, H) into `shares` tiles
// of full width, and so do the line and point models 9 and 11 to 14; model 21 takes
// quadrant k (0 top left, 1 top right, 2 bottom left, 3 bottom right, split at W >> 1 and
// H >> 1) whatever `shares` says; models 10 and 20 get the whole view. Band k covers the rows
// [k R / shares, (k + 1) R / shares) of the R rows split.
RasterBand raster_band(DrawModel model, int k, int shares, int width, int height);

// The most shares a raster pass is split into; below ALL_PARTS, so a share index never
// means the whole job.
constexpr int MAX_RASTER_SHARES = 64;

// The number of shares of the frame's raster pass: four bands per worker (at most 64) for
// the band models and the line and point models (one per worker for model 14 below 16384
// vertices), frame_workers(frame) tiles for the tile models, 4 for model 21, 1 for the
// others.
int raster_share_count(const FrameContext& frame);

// The raster pass of share k of raster_share_count(frame) (the window-thread model 10
// takes any k). k = ALL_PARTS runs the whole pass on this thread: two half-height bands
// or four quadrants one after the other, which gives the same pixels as the shares
// together. Reads the placed view arrays; writes FrameBuffer, ZBuffer and the model's own
// per-pixel buffers inside the band only. Missing arrays or a zero count draw nothing.
// Model 20 has passes of its own and draws nothing here.
void rasterize_faces(FrameContext& frame, int k);
