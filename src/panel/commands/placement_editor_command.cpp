/*
 * Draws the placement editor into a panel bitmap, presents it and lets the mouse drag its handles.
 * A press stores the tag of the handle it hits in app.ui.input, and later moves pass that tag on
 * to change app.doc.placement and draw the editor again.
 */
#include "panel/commands/placement_editor_command.h"

#include "panel/panel_bitmaps.h"
#include "panel/panel_display.h"
#include "panel/placement_editor.h"
#include "shell/app.h"

namespace {

// Editor positions: the client position less the editor's place in the window.
int editor_x(const App& app, int x) { return x - placement_editor_x(app.view.geometry); }
int editor_y(const App& app, int y) { return y - placement_editor_y(app.view.geometry); }

}  // namespace

void show_placement_editor(App& app) {
    draw_placement_editor(app.doc.placement, app.ui.panel->placement);
    app.backend->present(app.ui.panel->placement, PLACEMENT_WIDTH, 0, 0, PLACEMENT_WIDTH, PLACEMENT_HEIGHT,
                         placement_editor_x(app.view.geometry), placement_editor_y(app.view.geometry));
}

void grab_placement_handle(App& app, int x, int y) {
    if (!is_on(app.ui.controls, CTRL_NEXTM_EDIT)) return;
    const int px = editor_x(app, x), py = editor_y(app, y);
    // The far edges are excluded: with a width of 400, px runs from 0 to 399.
    const bool inside = px >= 0 && px < PLACEMENT_WIDTH && py >= 0 && py < PLACEMENT_HEIGHT;
    if (!inside) {
        app.ui.input.grabbed_placement_handle = 0;
        return;
    }
    // The handle is looked up in the bitmap as last drawn, so show_placement_editor has to run
    // before a press can hit one; tag 0 means none.
    if (const int tag = placement_handle_at(app.ui.panel->placement, px, py))
        app.ui.input.grabbed_placement_handle = tag;
}

bool placement_drag_step(App& app, int x, int y) {
    if (!is_on(app.ui.controls, CTRL_NEXTM_EDIT) || app.ui.input.grabbed_placement_handle == 0) return false;
    // No bounds test here: a handle grabbed inside keeps following the mouse outside the editor,
    // where positions may be negative.
    drag_placement_handle(app.doc.placement, app.ui.input.grabbed_placement_handle, int16_t(editor_x(app, x)),
                          int16_t(editor_y(app, y)));
    show_placement_editor(app);
    return true;
}
