// The Bezier surface commands and the control-point drag.
#include "panel/commands/bezier_commands.h"

#include "mesh/object_storage.h"
#include "panel/commands/rebuild_current_object.h"
#include "panel/panel_display.h"
#include "shapes/bezier_surface.h"
#include "shell/app.h"

namespace {

constexpr uint32_t HANDLE_PIXEL = 0xFFFF00;

// The drag in object terms: the mouse movement since the drag began (per 16-bit lane,
// signed) through the zoomed view matrix of the last frame.
ControlPointDrag current_drag(const App& app) {
    const InputState& in = app.ui.input;
    ControlPointDrag d;
    d.point = app.doc.bezier.selected_control_point;
    d.dx = float(drag_dx(in.left_drag));
    d.dy = float(drag_dy(in.left_drag));
    for (int i = 0; i < 9; ++i) d.zoomed_view[i] = app.view.state.view_rotation[i] * app.view.state.zoom;
    return d;
}

bool dragging_control_point(const InputState& in) { return in.left_drag.kind == LeftDragKind::ControlPoint; }

void stop_drag(InputState& in) {
    if (dragging_control_point(in)) in.left_drag = LeftDrag{};
}

bool set_shown(const App& app) {
    return is_on(app.ui.controls, CTRL_BEZIER_SR) && chosen_set(app.doc.bezier);
}

}  // namespace

void stop_control_point_drag(App& app) {
    stop_drag(app.ui.input);
    app.doc.bezier.rebuild_busy = false;
}

void leave_bezier_surface(App& app) {
    stop_control_point_drag(app);
    if (!is_on(app.ui.controls, CTRL_BEZIER_SR)) return;
    app.ui.controls[CTRL_BEZIER_SR].value = 0;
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

bool pick_control_point(const App& app, int32_t x, int32_t y, uint16_t& id) {
    const int w = app.view.geometry.view_width, h = app.view.geometry.view_height;
    // x = view_width would read the first pixel of the next row (past the buffer on the
    // last row), so the view ends one column earlier here.
    if (x < 1 || x >= w || y < 30 || y >= h + 30) return false;
    const size_t k = size_t(y - 30) * size_t(w) + size_t(x);
    if (app.view.buffers.frame[k] != HANDLE_PIXEL) return false;
    const uint32_t item = app.view.buffers.item[k];
    const BezierPatchSet* set = chosen_set(app.doc.bezier);
    if (!set || item >= set->control_point_count) return false;
    id = uint16_t(item);
    return true;
}

bool begin_control_point_drag(App& app, uint32_t mouse) {
    InputState& in = app.ui.input;
    if (!is_on(app.ui.controls, CTRL_B_DER_EDIT) || dragging_control_point(in) || !set_shown(app))
        return false;
    uint16_t id = 0;
    if (!pick_control_point(app, int16_t(mouse & 0xFFFF), int16_t(mouse >> 16), id)) return false;
    app.doc.bezier.selected_control_point = id;
    in.left_drag = LeftDrag{LeftDragKind::ControlPoint, mouse, mouse};
    return true;
}

bool control_point_drag_step(App& app, uint32_t mouse) {
    InputState& in = app.ui.input;
    if (!is_on(app.ui.controls, CTRL_B_DER_EDIT) || !dragging_control_point(in) ||
        app.doc.bezier.rebuild_busy)
        return false;
    if (!set_shown(app)) return false;
    app.doc.bezier.rebuild_busy = true;
    in.left_drag.current = mouse;
    const ControlPointDrag drag = current_drag(app);
    BezierBuild build;
    build.full = false;
    build.tex_mapping = app.ui.controls.value(CTRL_TEX_MAPP);
    build.drag = &drag;
    build_bezier_surface(app.doc.object, app.doc.bezier, build, app.ui.feedback);
    return true;
}

void end_control_point_drag(App& app) {
    InputState& in = app.ui.input;
    if (!dragging_control_point(in)) return;
    BezierPatchSet* set = chosen_set(app.doc.bezier);
    const uint16_t point = app.doc.bezier.selected_control_point;
    if (set && point < set->control_point_count)
        set->control_points[point] = dragged_position(set->control_points[point], current_drag(app));
    stop_drag(in);
}
