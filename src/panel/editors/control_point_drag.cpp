/*
 * Moves one control point of the chosen Bezier set with the mouse. A press finds the handle
 * through the frame and item buffers and stores its index in selected_control_point, which the
 * later steps read. Each accepted move stores the mouse position and rebuilds the surface with the
 * drag passed beside the set. The commit or end step then applies the whole movement to the stored
 * point, while the stop step discards it.
 */
#include "panel/editors/control_point_drag.h"

#include "panel/screen_layout.h"
#include "render/control_net_overlay.h"
#include "shapes/bezier_surface.h"
#include "panel/app.h"

namespace {

Drag* held_control_point(App& app) {
    Drag& held = app.ui.input.drags.held;
    return held.kind == DragKind::ControlPoint ? &held : nullptr;
}

// The drag in object terms: the mouse movement since the drag began through the zoomed
// view matrix of the last frame.
ControlPointDrag object_drag(const App& app, const Drag& drag) {
    // The movement is the total since the press, not since the last move, so it must be combined
    // with the point's position from before the drag.
    ControlPointDrag d;
    d.point = app.doc.bezier.selected_control_point;
    const MouseDelta v = drag_vector(drag);
    d.dx = float(v.dx);
    d.dy = float(v.dy);
    zoomed_view_matrix(app.view.state, d.zoomed_view);
    return d;
}

bool set_shown(const App& app) {
    return is_on(app.ui.controls, CTRL_BEZIER_SR) && chosen_set(app.doc.bezier);
}

// Must run once per drag: the same movement applied again would carry the point twice as far. The
// index is checked against the set chosen now, and without a set nothing is written.
void write_dragged_point(App& app, const Drag& drag) {
    BezierPatchSet* set = chosen_set(app.doc.bezier);
    const uint16_t point = app.doc.bezier.selected_control_point;
    if (set && point < set->control_point_count)
        set->control_points[point] = dragged_position(set->control_points[point], object_drag(app, drag));
}

}  // namespace

bool pick_control_point(const App& app, int32_t x, int32_t y, uint16_t& id) {
    size_t k = 0;
    // edit_view_pixel comes first because it supplies k. The colour test then ensures that the id
    // belongs to a visible handle and not to something else drawn there.
    if (!edit_view_pixel(app.view.geometry, x, y, k) || app.view.buffers.frame[k] != CONTROL_HANDLE_COLOUR)
        return false;
    const uint32_t item = app.view.buffers.item[k];
    const BezierPatchSet* set = chosen_set(app.doc.bezier);
    // Compared at full 32-bit width before the narrowing below, so an empty pixel's 0xFFFFFFFF is
    // rejected instead of becoming id 65535.
    if (!set || item >= set->control_point_count) return false;
    id = uint16_t(item);
    return true;
}

bool pick_control_point_drag(App& app, const Pointer& p, Drag&) {
    // While "edit mesh." draws its markers the item buffer holds their ids, not those of
    // the Bezier handles under them, so the press goes to the mesh editor.
    if (is_on(app.ui.controls, CTRL_EDIT_MESH) || !is_on(app.ui.controls, CTRL_B_DER_EDIT) || !set_shown(app))
        return false;
    uint16_t id = 0;
    // The int16_t casts restore the sign of each half: a packed 0xFFFE0005 gives x = 5, y = -2.
    if (!pick_control_point(app, int16_t(p.packed & 0xFFFF), int16_t(p.packed >> 16), id)) return false;
    app.doc.bezier.selected_control_point = id;
    return true;
}

bool move_control_point_drag(App& app, Drag& drag, const Pointer& p) {
    // A refused move leaves drag.current as it was, so the drag keeps the last accepted position.
    if (!is_on(app.ui.controls, CTRL_B_DER_EDIT) || app.doc.bezier.rebuild_busy || !set_shown(app))
        return false;
    // Set before the build so that further moves are refused until the flag is cleared.
    app.doc.bezier.rebuild_busy = true;
    drag.current = p.packed;
    const ControlPointDrag d = object_drag(app, drag);
    BezierBuild build;
    build.full = false;
    build.tex_mapping = app.ui.controls.value(CTRL_TEX_MAPP);
    // Points at a local, so the drag is valid only during the build call below.
    build.drag = &d;
    build_bezier_surface(app.doc.object, app.doc.bezier, build, app.ui.feedback);
    return true;
}

// The pointer is not read: the final position comes from the drag's own stored movement.
void commit_control_point_drag(App& app, Drag& drag, const Pointer&) { write_dragged_point(app, drag); }

const char* control_point_undo_name(const App&) { return "Move ctrl point"; }

bool control_point_drag_vector(const App& app, float& dx, float& dy) {
    dx = dy = 0;
    const Drag& held = app.ui.input.drags.held;
    if (held.kind != DragKind::ControlPoint) return false;
    const MouseDelta v = drag_vector(held);
    dx = float(v.dx);
    dy = float(v.dy);
    return true;
}

void stop_control_point_drag(App& app) {
    if (Drag* d = held_control_point(app)) *d = Drag{};
    // Cleared even when no control-point drag is held, so that a later drag is not refused by a
    // leftover flag.
    app.doc.bezier.rebuild_busy = false;
}

// Writes first and resets the drag after, since the write needs its movement; with the drag reset,
// a second call does nothing.
void end_control_point_drag(App& app) {
    Drag* d = held_control_point(app);
    if (!d) return;
    write_dragged_point(app, *d);
    *d = Drag{};
}
