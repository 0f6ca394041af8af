// The point editors' drags over the item buffer of their markers.
#include "panel/editors/point_drag.h"

#include <algorithm>

#include "panel/commands/long_pipe_editor.h"
#include "panel/editors/edit_selection.h"
#include "panel/screen_layout.h"
#include "render/render_frame.h"
#include "panel/app.h"

namespace {

// Needs both a held point drag and a live selection, since either can end without the other.
bool point_dragging(const App& app) {
    const DragKind kind = app.ui.input.drags.held.kind;
    return (kind == DragKind::MeshPoint || kind == DragKind::PipePoint) && edit_selection_active(app.ui.edit);
}

// The press picks the marker under it in the item buffer; the drag begins at its
// edit-view position.
bool pick_point(App& app, const Pointer& p, Drag& drag, bool on_pipe) {
    // Tested before edit_press, so a press elsewhere in the window leaves the selection alone.
    if (!in_view(app.view.geometry, p.x, p.y)) return false;
    const LayoutPoint v = client_to_edit_view(p.x, p.y);
    if (!edit_press(app.ui.edit, app.view.buffers.item, app.view.geometry.view_width,
                    app.view.geometry.view_height, v.x, v.y, option<CTRL_EDIT_MESH>(app.ui.controls),
                    on_pipe))
        return false;
    // Equal ends give a zero drag vector, so the element stays put until the first move.
    drag.start = drag.current = pack_position(v.x, v.y);
    return true;
}

}  // namespace

// The editor test comes first and short-circuits, so with the curve editor closed the press never
// reaches the selection.
bool pick_pipe_point(App& app, const Pointer& p, Drag& drag) {
    return pipe_editor_active(app.ui.controls) && pick_point(app, p, drag, true);
}

bool pick_mesh_point(App& app, const Pointer& p, Drag& drag) {
    // With "edit mesh." off no markers are drawn, and the item buffer holds whatever the
    // last markers or handles left there.
    if (pipe_editor_active(app.ui.controls) || !is_on(app.ui.controls, CTRL_EDIT_MESH)) return false;
    return pick_point(app, p, drag, false);
}

bool move_point_drag(App& app, Drag& drag, const Pointer& p) {
    if (!point_dragging(app)) return false;
    const int16_t* limits = app.view.geometry.drag_limits;
    const LayoutPoint v = client_to_edit_view(p.x, p.y);
    // drag_limits holds the least x and y, then the greatest x and y. Only current is clamped;
    // start keeps the position of the press.
    drag.current =
        pack_position(std::clamp<int>(v.x, limits[0], limits[2]), std::clamp<int>(v.y, limits[1], limits[3]));
    // False even though the position was recorded: nothing is redrawn here, and the next frame
    // reads the movement through edit_drag_vector.
    return false;
}

void commit_point_drag(App& app, Drag&, const Pointer& p) {
    // A selection cleared during the drag (an undo restores the object) leaves nothing to write.
    if (!point_dragging(app)) {
        end_point_drag(app);
        return;
    }
    const int w = app.view.geometry.view_width, h = app.view.geometry.view_height;
    const LayoutPoint v = client_to_edit_view(p.x, p.y);
    float zoomed[9];
    zoomed_view_matrix(app.view.state, zoomed);
    // The branch follows what the press selected, not the controls as they are now, so an index
    // into the pipe is never used on the mesh.
    if (app.ui.edit.on_pipe) {
        // A drag begun in the editor and released after it closed is dropped.
        if (pipe_editor_active(app.ui.controls)) {
            PipeCurve& curve = app.doc.pipe.curve;
            edit_release_points(app.ui.edit, app.view.buffers.item, w, h, v.x, v.y, curve.pipe_control_points,
                                curve.pipe_view_points, 3 * curve.pipe_segments + 1, zoomed,
                                app.view.geometry.view_centre);
        }
    } else {
        // The mesh is drawn through the merged object's placement as well as the view, so the
        // release is given both.
        EditViewTransform t;
        std::copy(zoomed, zoomed + 9, t.zoomed_view);
        t.view_centre[0] = app.view.geometry.view_centre[0];
        t.view_centre[1] = app.view.geometry.view_centre[1];
        for (int i = 0; i < 3; ++i) t.merged_position[i] = app.doc.placement.merged_position[i];
        t.merged_scale = app.doc.placement.merged_scale;
        edit_release(app.ui.edit, app.view.buffers.item, w, h, v.x, v.y, app.doc.object, t);
    }
    // Also reached when a pipe drag is dropped, so the selection does not outlive the button
    // press.
    end_point_drag(app);
}

// Has to be asked before end_point_drag clears the selection, after which it gives nullptr. The
// pipe is tested first because its point is also kept in selected_vertex; a vertex is what remains
// when neither face nor edge is set.
const char* point_undo_name(const App& app) {
    const EditSelection& e = app.ui.edit;
    if (!edit_selection_active(e)) return nullptr;
    if (e.on_pipe) return "Move pipe point";
    if (e.selected_face != NO_ITEM) return "Move face";
    if (e.selected_edge != NO_ITEM) return "Move edge";
    return "Move vertex";
}

void end_point_drag(App& app) {
    clear_edit_selection(app.ui.edit);
    Drag& held = app.ui.input.drags.held;
    // held is shared with the other left-button drags, so a scroll or placement drag under way is
    // kept.
    if (held.kind == DragKind::MeshPoint || held.kind == DragKind::PipePoint) held = Drag{};
}

void drop_mesh_edit_selection(App& app) {
    // A pipe selection survives, because its index does not refer to the mesh.
    if (edit_selection_active(app.ui.edit) && !app.ui.edit.on_pipe) end_point_drag(app);
}

bool edit_drag_vector(const App& app, float& dx, float& dy) {
    dx = dy = 0;
    if (!point_dragging(app)) return false;
    // Signed per axis: a drag from x = 300 to x = 280 gives dx = -20.
    const MouseDelta d = drag_vector(app.ui.input.drags.held);
    dx = float(d.dx);
    dy = float(d.dy);
    return true;
}

void fill_frame_edit_drag(const App& app, FrameContext& frame) {
    // Zeroed first, so that a frame without a drag does not keep the vertices of an earlier one.
    frame.dragged_vertex_count = 0;
    if (!edit_drag_vector(app, frame.edit_drag[0], frame.edit_drag[1])) return;
    frame.dragged_vertex_count = edit_selection_vertices(app.ui.edit, app.doc.object, frame.dragged_vertices);
}
