// The line and point models: 9 "Gouraud Shaded Line", 11 "Textured Line - Env. Mapping",
// 12 "Textured Line", 13 "Simple line without z coord. interp." walk the edges, 14 "Nodes
// of object" the vertices. The raster pass splits them into bands of full-width rows; a
// band draws every edge (or vertex) that reaches its rows, in array order, and of each edge
// exactly the pixels the whole edge has in those rows, so the frame has the same bits for
// any split.
#pragma once

#include "render/rasterize_faces.h"
#include "render/render_frame.h"

// Bins the edges or vertices of the frame's line or point model by the bands of the raster
// pass (raster_share_count(frame) bands) into frame.inputs->lines, on the worker pool. Does
// nothing (the bins stay not ready, and each band walks all edges or vertices) without
// frame.inputs, for the other models, for model 14 with one band per worker, or when
// memory for the bins runs out.
void bin_frame_lines(FrameContext& frame);

// The band the raster pass of a line model takes as its j-th share: the busiest first
// when the bins are ready for `bands` bands, j otherwise.
int line_band_in_draw_order(const FrameContext& frame, int bands, int j);

// Model `model` (9, 11, 12, 13 or 14) drawn in the rows [band.ymin, band.ymax): from the
// bins of band `share` when they are ready, otherwise from all edges or vertices. Missing
// arrays or a zero count draw nothing.
void draw_line_model_rows(const FrameContext& frame, DrawModel model, const RasterBand& band, int share);
