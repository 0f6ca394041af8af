/*
 * Decides whether a press starts a turn of the view and turns the mouse's distance from the drag's
 * start into the custom angles.
 */
#include "panel/view_turn_drag.h"

#include "panel/commands/long_pipe_editor.h"
#include "panel/screen_layout.h"
#include "panel/app.h"

// A turn starting in column 0 (of the 16 bits) does not start: column 0 marks no turn.
bool pick_view_turn_left(App& app, const Pointer& p, Drag&) {
    return !pipe_editor_active(app.ui.controls) && option<CTRL_ROTARY>(app.ui.controls) == Rotary::Custom &&
           !in_panel_column(app.view.geometry, p.x) && (p.packed & 0xFFFF) != 0;
}

bool pick_view_turn_right(App& app, const Pointer& p, Drag&) {
    return pipe_editor_active(app.ui.controls) && (p.packed & 0xFFFF) != 0;
}

bool move_view_turn(App& app, Drag& drag, const Pointer& p) {
    if (!pipe_editor_active(app.ui.controls) && option<CTRL_ROTARY>(app.ui.controls) != Rotary::Custom)
        return false;
    const MouseDelta d = mouse_delta(p.packed, drag.start);
    // Each distance is cut to 16 bits and shifted by 2, so negative ones wrap: dx 40 gives 10, and
    // dy -8 becomes 65528 and gives 16382.
    app.view.state.custom_angles = (uint32_t(uint16_t(d.dy) >> 2) << 16) | uint32_t(uint16_t(d.dx) >> 2);
    return false;
}
