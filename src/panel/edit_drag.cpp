// Point drags from the window procedure's mouse messages.
#include "panel/edit_drag.h"

#include <algorithm>

#include "panel/edit_selection.h"
#include "panel/screen_layout.h"
#include "panel/commands/long_pipe_editor.h"
#include "render/render_frame.h"
#include "shell/app.h"

namespace {

// Builds the matrix that the release inverts: the rotation with each element multiplied by the
// zoom, so undoing it takes off both at once.
void zoomed_view(const App& app, float out[9]) {
    for (int i = 0; i < 9; ++i) out[i] = app.view.state.view_rotation[i] * app.view.state.zoom;
}

// Puts y in the high half and x in the low half. Going through uint16_t keeps the sign bits of a
// negative x out of y: (-1, 2) packs to 0x0002FFFF.
uint32_t pack(int x, int y) { return (uint32_t(uint16_t(y)) << 16) | uint16_t(x); }

// The drag begins at the edit-view position of a press that picked an element.
void begin_edit_drag(App& app, LayoutPoint v) {
    // Both positions start equal, so the drag vector is zero until the first move.
    app.ui.input.left_drag = LeftDrag{LeftDragKind::EditPoint, pack(v.x, v.y), pack(v.x, v.y)};
}

// Both tests are needed because the selection can be cleared while left_drag still says EditPoint;
// the drag then counts as over although the button is still down.
bool edit_dragging(const App& app) {
    return app.ui.input.left_drag.kind == LeftDragKind::EditPoint && edit_selection_active(app.ui.edit);
}

}  // namespace

void press_pipe_point(App& app, int x, int y) {
    const LayoutPoint v = client_to_edit_view(x, y);
    if (edit_press(app.ui.edit, app.view.buffers.item, app.view.geometry.view_width,
                   app.view.geometry.view_height, v.x, v.y, option<CTRL_EDIT_MESH>(app.ui.controls), true))
        begin_edit_drag(app, v);
}

void press_mesh_element(App& app, int x, int y) {
    // With "edit mesh." off no markers are drawn, and the item buffer holds whatever the
    // last markers or handles left there.
    if (!is_on(app.ui.controls, CTRL_EDIT_MESH)) return;
    const LayoutPoint v = client_to_edit_view(x, y);
    if (edit_press(app.ui.edit, app.view.buffers.item, app.view.geometry.view_width,
                   app.view.geometry.view_height, v.x, v.y, option<CTRL_EDIT_MESH>(app.ui.controls), false))
        begin_edit_drag(app, v);
}

// Only the current position changes here; neither the mesh nor the pipe is written before the
// release.
void move_edit_drag(App& app, int x, int y) {
    if (!edit_dragging(app)) return;
    const int16_t* limits = app.view.geometry.drag_limits;
    const LayoutPoint v = client_to_edit_view(x, y);
    // The limits are ordered least x, least y, greatest x, greatest y. Each least value must not
    // exceed its greatest, which std::clamp requires.
    app.ui.input.left_drag.current =
        pack(std::clamp<int>(v.x, limits[0], limits[2]), std::clamp<int>(v.y, limits[1], limits[3]));
}

// The write must come before end_edit_drag, which clears the selection that names the element. The
// position tested for a marker is that of the release itself, not the clamped one stored by the
// last move.
void release_edit_drag(App& app, int x, int y) {
    // A selection cleared during the drag (an undo restores the object) leaves nothing to write.
    if (!edit_dragging(app)) {
        // Still called here because left_drag may hold EditPoint after its selection has gone.
        end_edit_drag(app);
        return;
    }
    const int w = app.view.geometry.view_width, h = app.view.geometry.view_height;
    const LayoutPoint v = client_to_edit_view(x, y);
    if (app.ui.edit.on_pipe) {
        // A drag begun in the editor and released after it closed is dropped.
        if (pipe_editor_active(app.ui.controls)) {
            PipeCurve& curve = app.doc.pipe.curve;
            float zoomed[9];
            zoomed_view(app, zoomed);
            // The curve has 3 * segments + 1 control points, as neighbouring segments share an
            // end: 2 segments give 7 points, indices 0 to 6.
            edit_release_points(app.ui.edit, app.view.buffers.item, w, h, v.x, v.y, curve.pipe_control_points,
                                curve.pipe_view_points, 3 * curve.pipe_segments + 1, zoomed,
                                app.view.geometry.view_centre);
        }
    } else {
        // View vertices are turned back into object positions with these values, so they must
        // still be the ones the last frame was drawn with; a changed zoom or centre would shift
        // the vertex.
        EditViewTransform t;
        zoomed_view(app, t.zoomed_view);
        t.view_centre[0] = app.view.geometry.view_centre[0];
        t.view_centre[1] = app.view.geometry.view_centre[1];
        for (int i = 0; i < 3; ++i) t.merged_position[i] = app.doc.placement.merged_position[i];
        t.merged_scale = app.doc.placement.merged_scale;
        edit_release(app.ui.edit, app.view.buffers.item, w, h, v.x, v.y, app.doc.object, t);
    }
    end_edit_drag(app);
}

void end_edit_drag(App& app) {
    clear_edit_selection(app.ui.edit);
    // A left drag of another kind is kept, so this can be called when no edit drag is running.
    if (app.ui.input.left_drag.kind == LeftDragKind::EditPoint) app.ui.input.left_drag = LeftDrag{};
}

// A pipe selection survives, since it indexes the curve's control points and not the object's
// arrays.
void drop_mesh_edit_selection(App& app) {
    if (edit_selection_active(app.ui.edit) && !app.ui.edit.on_pipe) end_edit_drag(app);
}

bool edit_drag_vector(const App& app, float& dx, float& dy) {
    dx = dy = 0;
    if (!edit_dragging(app)) return false;
    dx = float(drag_dx(app.ui.input.left_drag));
    dy = float(drag_dy(app.ui.input.left_drag));
    return true;
}

void fill_frame_edit_drag(const App& app, FrameContext& frame) {
    // Zeroed first so that a frame without a drag moves no vertices left from an earlier one. A
    // pipe drag still fills edit_drag, but its count stays 0.
    frame.dragged_vertex_count = 0;
    if (!edit_drag_vector(app, frame.edit_drag[0], frame.edit_drag[1])) return;
    frame.dragged_vertex_count = edit_selection_vertices(app.ui.edit, app.doc.object, frame.dragged_vertices);
}
