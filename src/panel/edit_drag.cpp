// Point drags from the window procedure's mouse messages.
#include "panel/edit_drag.h"

#include <algorithm>

#include "panel/edit_selection.h"
#include "panel/commands/long_pipe_editor.h"
#include "shell/app.h"

void press_pipe_point(App& app, int x, int y) {
    edit_press(app.edit, app.buffers.item, app.geometry.view_width, app.geometry.view_height, x, y - 30,
               option<CTRL_EDIT_MESH>(app.controls), true);
}

void move_edit_drag(App& app, int x, int y) {
    if (!edit_selection_active(app.edit)) return;
    const int16_t* limits = app.geometry.drag_limits;
    app.edit.edit_drag_current[0] = int16_t(std::clamp<int>(x, limits[0], limits[2]));
    app.edit.edit_drag_current[1] = int16_t(std::clamp<int>(y - 30, limits[1], limits[3]));
}

void release_edit_drag(App& app, int x, int y) {
    if (!edit_selection_active(app.edit)) return;
    // A drag begun in the editor and released after it closed is dropped.
    if (app.edit.on_pipe && pipe_editor_active(app.controls)) {
        PipeCurve& curve = app.pipe.curve;
        float zoomed[9];
        for (int i = 0; i < 9; ++i) zoomed[i] = app.view.view_rotation[i] * app.view.zoom;
        edit_release_points(app.edit, app.buffers.item, app.geometry.view_width, app.geometry.view_height, x,
                            y - 30, curve.pipe_control_points, curve.pipe_view_points,
                            3 * curve.pipe_segments + 1, zoomed, app.geometry.view_centre);
    }
    clear_edit_selection(app.edit);
}
