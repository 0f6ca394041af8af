// View state that persists across frames: angles, zoom, lights of draw model 0 and the
// triangulation area.
#pragma once

#include <cstdint>

#include "geometry/vector_math.h"
#include "render/screen_geometry.h"

struct ViewState {
    uint32_t angle_y = 0, angle_x = 0, angle_z = 0;  // 0 .. 255, units of ANGLE_STEP
    uint32_t custom_angles = 0;                      // high 16 bits: vertical drag, low 16 bits: horizontal
    float zoom = 0;                                  // pixels per object unit
    float triangulation_area[4] = {0, 0, 0, 0};      // x1, y1, x2, y2
    alignas(16) float shadow_direction[4] = {0.5f, 0.5f, 1.0f, 0.0f};
    float spot_position[3] = {-500.0f, -500.0f, -900.0f};
    float view_rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

// The view state at start for the given geometry (zoom, triangulation area, normalized
// shadow direction).
ViewState make_view_state(const ScreenGeometry& geometry);

// The view matrix of the last frame with its zoom: view_rotation times zoom, element by
// element. What the frame transforms by, and what the editors invert to write a drag back.
void zoomed_view_matrix(const ViewState& view, float out[9]);

// Scales the four lanes of shadow_direction by the reciprocal square root of their
// sum of squares.
void normalize_shadow_direction(ViewState& view);
