// Input state of the window procedure: the pending command and what the mouse drags.
#pragma once

#include <cstdint>

// What the left button drags, from the press that began it to the release. Mouse
// positions are kept in the mouse-message form (x in the low 16 bits, y in the high 16
// bits) and compared and subtracted per 16-bit lane.
enum class LeftDragKind : uint8_t {
    None,
    ScrollBar,     // the panel's scroll thumb
    LowerCorner,   // the triangulation area's corner (x1, y1)
    UpperCorner,   // its corner (x2, y2)
    ControlPoint,  // a Bezier control point (BezierModel::selected_control_point)
    EditPoint,     // a marked vertex, face or edge, or a long-pipe control point (App::edit
                   // names it); start and current are edit-view positions (x, y - 30),
                   // current clamped to drag_limits
};

struct LeftDrag {
    LeftDragKind kind = LeftDragKind::None;
    uint32_t start = 0;    // where the press was
    uint32_t current = 0;  // where the latest move was
};

// The drag vector current - start per 16-bit lane, as signed pixels.
inline int16_t drag_dx(const LeftDrag& d) {
    return static_cast<int16_t>((d.current & 0xFFFF) - (d.start & 0xFFFF));
}
inline int16_t drag_dy(const LeftDrag& d) {
    return static_cast<int16_t>((d.current >> 16) - (d.start >> 16));
}

struct InputState {
    uint16_t pending_command = 0;
    // What a script line gave the pending key command (the N of `close holes N`); 0: none.
    int command_argument = 0;
    LeftDrag left_drag;
    // The panel's scroll offset from the drags that ended (mouse-message form).
    uint32_t scroll_total = 0;
    // Turning the view by the mouse ("rotary" at "cust", the left button, alongside any
    // left drag above; or "Long pipe" at "edit", the right button). Active while
    // turn_origin_x is not 0.
    uint16_t turn_origin_x = 0, turn_origin_y = 0;
    // The placement editor's handle under the last press (1 .. 3, 0 = none); "NextM edit"
    // grabs it on every press, alongside the drags above.
    int grabbed_placement_handle = 0;
    // Panning the texture with the right button.
    bool pan_active = false;
    uint32_t pan_previous = 0;
};

// The panel row offset R: high 16 bits of (now - start + total), the scroll drag counting
// only while it runs.
inline int panel_row_offset(const InputState& s) {
    const bool scrolling = s.left_drag.kind == LeftDragKind::ScrollBar;
    const uint32_t start = scrolling ? s.left_drag.start : 0, now = scrolling ? s.left_drag.current : 0;
    return static_cast<int16_t>((now - start + s.scroll_total) >> 16);
}
