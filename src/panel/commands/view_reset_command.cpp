/*
 * Copies zoom and angles from a freshly made start state, leaving the current view's other fields
 * as they are.
 */
#include "panel/commands/view_reset_command.h"

#include "panel/app.h"

void view_reset_command(App& app) {
    const ViewState start = make_view_state(app.view.geometry);
    ViewState& v = app.view.state;
    v.zoom = start.zoom;
    v.angle_x = start.angle_x;
    v.angle_y = start.angle_y;
    v.angle_z = start.angle_z;
    v.custom_angles = start.custom_angles;
}
