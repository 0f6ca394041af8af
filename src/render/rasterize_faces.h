// The raster pass: for the current draw model, walk the faces (or edges, or vertices) in
// array order, make each filler's inputs and call it inside one RasterBand.
#pragma once

#include <cstdint>

#include "render/render_frame.h"

// The rows [ymin, ymax) and columns [xmin, xmax) one call may draw.
struct RasterBand {
    int16_t ymin, ymax, xmin, xmax;
};

// Band of worker k (0..3) of a model: models 0 to 8 the rows [k (H >> 1), (k + 1) (H >> 1));
// models 9 to 14 the whole view; models 15 to 21 quadrant k (0 top left, 1 top right,
// 2 bottom left, 3 bottom right, split at W >> 1 and H >> 1).
RasterBand raster_band(DrawModel model, int k, int width, int height);

// The raster pass of worker k (0..3; the window-thread models 9 to 14 take any k, by
// convention 1). k = ALL_PARTS runs every share of the model one after the other on this
// thread, which gives the same pixels as the workers together. Reads the placed view
// arrays; writes FrameBuffer, ZBuffer and the model's own per-pixel buffers inside the
// band only. Missing arrays or a zero count draw nothing. Model 20 has passes of its own
// and draws nothing here.
void rasterize_faces(FrameContext& frame, int k);
