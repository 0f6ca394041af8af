// The view: what the renderer draws the document with and into.
#pragma once

#include <memory>

#include "maps/maps.h"
#include "render/frame_inputs.h"
#include "render/pixel_buffers.h"
#include "render/render_settings.h"
#include "render/screen_geometry.h"
#include "render/view_state.h"

struct View {
    ScreenGeometry geometry;
    ViewState state;
    PixelBuffers buffers;
    RenderSettings settings;   // from the controls, refreshed every frame
    FrameInputs frame_inputs;  // the frame's per-vertex inputs and face bins, kept for their room
    std::unique_ptr<Maps> maps;
};
