// The control net of a Bezier model drawn over the frame: green lines along the rows and
// columns of every patch's 4 x 4 net, and a yellow 6 x 6 handle on every control point,
// whose pixels also record the point's index in ItemBuffer for picking.
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"
#include "render/palette.h"

// The handles' colour, which pick_control_point looks for in FrameBuffer.
constexpr uint32_t CONTROL_HANDLE_COLOUR = PALETTE_YELLOW;

// One patch: with P(i) the view control point named by entries[i], the twelve row
// segments P(4r + c) - P(4r + c + 1) (r = 0..3, c = 0..2) and then the twelve column
// segments P(k) - P(k + 4) (k = 0..11), each a draw_line with bounds (width, height) of
// x and y rounded to the nearest integer (ties to even).
void draw_control_net(const uint16_t entries[16], const Float3* view_control_points, uint32_t* frame,
                      int width, int height);

// Every entry of every patch in order, so a shared point is drawn once per entry: with
// (x, y) its rounded view position, when 5 < x < width - 4 and 5 < y < height - 4 the
// pixels x - 3 .. x + 2, y - 3 .. y + 2 become yellow in the frame and the entry value
// in the item buffer.
void draw_control_handles(const uint16_t* patch_indices, uint32_t patch_count,
                          const Float3* view_control_points, uint32_t* frame, uint32_t* item, int width,
                          int height);

// What the control-net overlay reads: the chosen set's patches and the screen positions
// of its points, and the control point being dragged, if any.
struct ControlNetView {
    const uint16_t* patch_indices = nullptr;
    uint32_t patch_count = 0;
    Float3* view_control_points = nullptr;
    uint32_t control_point_count = 0;
    bool dragging = false;
    uint16_t selected_control_point = 0;
    float drag_dx = 0, drag_dy = 0;  // mouse position - drag start, pixels
};

// The overlay step: ItemBuffer filled with 0; while a point is dragged, the drag vector
// added to x and y of its view position; then draw_control_net for each patch in order
// and draw_control_handles. Missing arrays draw nothing.
void draw_control_net_overlay(ControlNetView& net, uint32_t* frame, uint32_t* item, int width, int height);
