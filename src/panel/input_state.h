// Input state of the window procedure: the pending command and the one drag state of every
// mouse drag.
#pragma once

#include <cstdint>

// Mouse positions in the mouse-message form: x in the low 16 bits, y in the high 16 bits.
inline uint32_t pack_position(int x, int y) { return (uint32_t(uint16_t(y)) << 16) | uint16_t(x); }

// The movement `to - from` of two packed positions, per 16-bit lane, as signed pixels.
struct MouseDelta {
    int16_t dx, dy;
};
inline MouseDelta mouse_delta(uint32_t to, uint32_t from) {
    return MouseDelta{static_cast<int16_t>((to & 0xFFFF) - (from & 0xFFFF)),
                      static_cast<int16_t>((to >> 16) - (from >> 16))};
}

// Every kind of drag; the rows of panel/drags.cpp say for each how a press picks it, what
// a move does and what the release commits.
enum class DragKind : uint8_t {
    None,
    ScrollBar,        // the panel's scroll thumb
    LowerCorner,      // the triangulation area's corner (x1, y1)
    UpperCorner,      // its corner (x2, y2)
    MeshPoint,        // a marked vertex, face or edge of the mesh (App::edit names it)
    PipePoint,        // a long-pipe control point in the curve editor (App::edit names it)
    ControlPoint,     // a Bezier control point (BezierModel::selected_control_point)
    PlacementHandle,  // a handle of the placement editor (Drag::handle)
    ViewTurn,         // turning the view ("rotary" at "cust", or the curve editor)
    TexturePan,       // panning the texture
};

enum class DragButton : uint8_t { Left, Right };

// One running drag, from the press that began it to the release of its button. start and
// current are packed positions: client positions, except for the mesh and pipe points,
// whose are edit-view positions (x, y - 30) with current clamped to drag_limits. The
// texture pan keeps its latest position in current.
struct Drag {
    DragKind kind = DragKind::None;
    DragButton button = DragButton::Left;
    uint8_t handle = 0;  // the placement handle, 1 .. 3
    uint32_t start = 0;
    uint32_t current = 0;
};

// The drag vector current - start.
inline MouseDelta drag_vector(const Drag& d) { return mouse_delta(d.current, d.start); }

// The drags that run at once: what the left button holds, the view turn that rides along
// it (or along the right button in the curve editor), and the texture pan of the right
// button.
struct DragState {
    Drag held;
    Drag turn;
    Drag pan;
};

struct InputState {
    uint16_t pending_command = 0;
    // What a script line gave the pending key command (the N of `close holes N`); 0: none.
    int command_argument = 0;
    DragState drags;
    // The panel's scroll offset from the drags that ended (mouse-message form).
    uint32_t scroll_total = 0;
};

// The panel row offset R: high 16 bits of (now - start + total), the whole 32-bit sum as
// the mouse message carries it, the scroll drag counting only while it runs.
inline int panel_row_offset(const InputState& s) {
    const Drag& d = s.drags.held;
    const bool scrolling = d.kind == DragKind::ScrollBar;
    const uint32_t start = scrolling ? d.start : 0, now = scrolling ? d.current : 0;
    return static_cast<int16_t>((now - start + s.scroll_total) >> 16);
}
