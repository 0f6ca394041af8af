/*
 * Turns a press and a release on the panel into a command: the press marks the control and
 * outlines it, and the release steps a marked control and leaves the result in pending_command.
 * Both find the control through one hit test that takes the scroll offset into account.
 */
#include "panel/panel_buttons.h"

#include "panel/panel_display.h"
#include "panel/screen_layout.h"
#include "render/line_drawing.h"
#include "render/palette.h"
#include "panel/app.h"

namespace {

ControlRecord* control_at(App& app, int x, int y, int max_y) {
    // Press and release each bring their own lower limit in max_y. Null also means a spot between
    // controls.
    if (!in_panel(app.view.geometry, x, y, max_y)) return nullptr;
    const LayoutPoint p = client_to_panel(app.view.geometry, x, y, panel_row_offset(app.ui.input));
    return hit_test_controls(app.ui.controls, p.x, p.y);
}

}  // namespace

ControlRecord* control_under(App& app, int x, int y) { return control_at(app, x, y, PANEL_PRESS_MAX_Y); }

void press_panel_buttons(App& app, int x, int y, bool scroll_bar_picked) {
    if (!in_panel(app.view.geometry, x, y, PANEL_PRESS_MAX_Y)) return;
    if (ControlRecord* control = control_under(app, x, y)) {
        // Drawn 2 pixels inside the control's edges, straight into the panel bitmap, so it has to
        // come before the bitmap is presented.
        draw_rectangle(control->x1 + 2, control->y1 + 2, control->x2 - 2, control->y2 - 2, PALETTE_GREEN,
                       app.ui.panel->panel, PANEL_WIDTH, PANEL_WIDTH, PANEL_HEIGHT);
        control->pressed = 1;
        present_panel_window(app);
    } else if (scroll_bar_picked) {
        draw_panel(app);
    } else {
        present_panel_window(app);
    }
}

void release_panel_buttons(App& app, int x, int y) {
    ControlRecord* control = control_at(app, x, y, PANEL_RELEASE_MAX_Y);
    // Without the mark from a press, a release over a control steps nothing.
    if (control && control->pressed == 1) {
        control->pressed = 0;
        app.ui.input.pending_command = step_control(*control);
    }
    draw_panel(app);
}
