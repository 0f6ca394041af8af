// Input state of the window procedure: pending command, drags and pans.
#pragma once

#include <cstdint>

enum class GrabbedCorner { None, Lower, Upper };  // Upper = (x2, y2), Lower = (x1, y1)

struct InputState {
    uint16_t pending_command = 0;
    // Panel scroll drag in the mouse-message form (x low 16 bits, y high 16 bits).
    uint32_t scroll_start = 0, scroll_now = 0, scroll_total = 0;
    // Custom-rotation drag; active while drag_origin_x is not 0.
    uint16_t drag_origin_x = 0, drag_origin_y = 0;
    GrabbedCorner grabbed_corner = GrabbedCorner::None;
    bool pan_active = false;
    uint32_t pan_previous = 0;
    bool cp_dragging = false;
    uint32_t cp_drag_start = 0, cp_drag_current = 0;
    int grabbed_placement_handle = 0;  // 0 = none, 1 .. 3
};

// The panel row offset R: high 16 bits of (now - start + total).
inline int panel_row_offset(const InputState& s) {
    return static_cast<int16_t>((s.scroll_now - s.scroll_start + s.scroll_total) >> 16);
}
