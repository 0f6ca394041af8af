// The Bezier surface commands.
#include "panel/commands/bezier_commands.h"

#include "mesh/object_storage.h"
#include "panel/commands/rebuild_current_object.h"
#include "panel/editors/control_point_drag.h"
#include "panel/panel_display.h"
#include "shapes/bezier_surface.h"
#include "panel/app.h"

// Switches the document between a Bezier surface and the current object: with the control on, the
// chosen set's surface is built in full, and with it off the object is rebuilt. Leaving ends the
// drag first, while its set is still chosen.
void leave_bezier_surface(App& app) {
    stop_control_point_drag(app);
    if (!is_on(app.ui.controls, CTRL_BEZIER_SR)) return;
    app.ui.controls[CTRL_BEZIER_SR].value = 0;
    // With no panel set there is nothing to redraw, but the control is still reset.
    if (app.ui.panel) draw_panel(app);
}

void bezier_surface_command(App& app) {
    if (!is_on(app.ui.controls, CTRL_BEZIER_SR)) {
        rebuild_current_object(app);
        return;
    }
    BezierBuild build;
    build.full = true;
    build.set = app.ui.controls.value(CTRL_BEZIER_SR);
    build.tex_mapping = app.ui.controls.value(CTRL_TEX_MAPP);
    build_bezier_surface(app.doc.object, app.doc.bezier, build, app.ui.feedback);
}
