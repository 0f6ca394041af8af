/*
 * Carries a handle's drag from press to move: the press reads a tag from the placement bitmap and
 * keeps it in the Drag, and each move writes the mouse position into the document's placement and
 * redraws. The bitmap serves as both picture and hit map, so it has to be drawn before a press can
 * find a handle.
 */
#include "panel/editors/placement_drag.h"

#include "panel/editors/placement_editor.h"
#include "panel/panel_bitmaps.h"
#include "panel/panel_display.h"
#include "panel/screen_layout.h"
#include "panel/app.h"

void show_placement_editor(App& app) {
    draw_placement_editor(app.doc.placement, app.ui.panel->placement);
    app.backend->present(app.ui.panel->placement, PLACEMENT_WIDTH, 0, 0, PLACEMENT_WIDTH, PLACEMENT_HEIGHT,
                         placement_editor_x(app.view.geometry), placement_editor_y(app.view.geometry));
}

bool pick_placement_handle(App& app, const Pointer& p, Drag& drag) {
    if (!is_on(app.ui.controls, CTRL_NEXTM_EDIT)) return false;
    const LayoutPoint e = client_to_placement(app.view.geometry, p.x, p.y);
    if (!in_placement_editor(e)) return false;
    drag.handle = uint8_t(placement_handle_at(app.ui.panel->placement, e.x, e.y));
    return drag.handle != 0;
}

bool move_placement_handle(App& app, Drag& drag, const Pointer& p) {
    if (!is_on(app.ui.controls, CTRL_NEXTM_EDIT)) return false;
    const LayoutPoint e = client_to_placement(app.view.geometry, p.x, p.y);
    // The position is not limited to the editor: 450 is stored as 450, though the handle is drawn
    // at 395.
    drag_placement_handle(app.doc.placement, drag.handle, int16_t(e.x), int16_t(e.y));
    show_placement_editor(app);
    return true;
}

const char* placement_undo_name(const App&) { return "Move placement"; }

void drop_placement_drag(App& app) {
    Drag& held = app.ui.input.drags.held;
    if (held.kind == DragKind::PlacementHandle) held = Drag{};
}
