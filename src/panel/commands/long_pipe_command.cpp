// The long-pipe commands (segment count, "edit", "calc") and the curve's view transform and sampling.
#include "geometry/vector_math.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "panel/commands/bezier_commands.h"
#include "panel/commands/long_pipe_editor.h"
#include "panel/commands/rebuild_current_object.h"
#include "render/render_frame.h"
#include "panel/app.h"

PipeCurveType pipe_curve_type(const ControlTable& controls) {
    // Any control value other than BSpline gives the Bezier type.
    return option<CTRL_LP_BEZ_BSP>(controls) == PipeCurveKind::BSpline ? PipeCurveType::BSpline
                                                                       : PipeCurveType::Bezier;
}

bool pipe_editor_active(const ControlTable& controls) {
    return option<CTRL_LONG_PIPE>(controls) == LongPipeMode::Edit;
}

void set_pipe_segments_from_control(App& app) {
    set_pipe_segments(app.doc.pipe.curve,
                      uint32_t(pipe_segments_for(app.ui.controls.value(CTRL_LP_SEGS_CN))));
}

void transform_pipe_points(PipeCurve& curve, const ViewState& view, const ScreenGeometry& geometry) {
    float zoomed[9];
    zoomed_view_matrix(view, zoomed);
    // Neighbouring segments share an end point, so 2 segments have 3 * 2 + 1 = 7 points, P0 to P6.
    const uint32_t count = 3 * curve.pipe_segments + 1;
    transform_points(count, curve.pipe_control_points, curve.pipe_view_points, zoomed);
    const float cx = float(geometry.view_centre[0]), cy = float(geometry.view_centre[1]);
    // The centre is added after the transform, so zoom and rotation act about the origin; z gets
    // no offset.
    for (uint32_t i = 0; i < count; ++i) {
        curve.pipe_view_points[i].x += cx;
        curve.pipe_view_points[i].y += cy;
    }
}

void sample_pipe_curve(App& app) {
    PipeCurve& curve = app.doc.pipe.curve;
    PipeSamples& samples = app.doc.pipe.samples;
    // The settings are stored beside the count so that samples_current can later tell whether
    // CurvePoints still match the controls.
    samples.type = pipe_curve_type(app.ui.controls);
    samples.segments = curve.pipe_segments;
    samples.steps = curve.pipe_steps;
    samples.sample_count = evaluate_pipe_curve(curve.pipe_view_points, curve.pipe_segments, samples.type,
                                               curve.pipe_steps, app.view.buffers.curve_points);
}

namespace {

// Compares the segment count, steps and curve type only; a change of view angles or zoom alone
// does not make the samples outdated.
bool samples_current(const App& app) {
    const PipeSamples& s = app.doc.pipe.samples;
    return s.sample_count != 0 && s.segments == app.doc.pipe.curve.pipe_segments &&
           s.steps == app.doc.pipe.curve.pipe_steps && s.type == pipe_curve_type(app.ui.controls);
}

// The curve as the editor would show it now: the editor's angles come from custom_angles.
void sample_as_editor_would(App& app) {
    // Works on a copy, so the angles and rotation set here never reach app.view.state.
    ViewState view = app.view.state;
    // custom_angles holds angle_y in bits 16 to 23 and angle_x in bits 0 to 7: 0x00400020 gives
    // angle_y 0x40 and angle_x 0x20.
    view.angle_y = (view.custom_angles >> 16) & 0xFF;
    view.angle_x = view.custom_angles & 0xFF;
    // Must come before transform_pipe_points, which uses the rotation already built in the view.
    build_view_rotation(view);
    transform_pipe_points(app.doc.pipe.curve, view, app.view.geometry);
    sample_pipe_curve(app);
}

}  // namespace

void build_long_pipe(App& app) {
    MeshObject& object = app.doc.object;
    // Leaves before anything is released, so without the sample buffer the current object stays as
    // it was.
    if (!app.view.buffers.curve_points) return;
    if (!samples_current(app)) sample_as_editor_would(app);

    release_object_arrays(object, false);
    // The sweep's real counts are known only afterwards, so the arrays are taken for the full
    // capacity first.
    object.vertex_count = PIPE_CAPACITY;
    object.face_count = PIPE_CAPACITY;
    // The tube is one object of its own: nothing of it is a merged part.
    object.merged_vertex_count = 0;
    object.file_units = FileUnits{};
    allocate_object_arrays(object, false, app.ui.feedback);
    // The sweep writes into these arrays, so it runs only when they are all there and the count is
    // still the capacity asked for.
    if (object_arrays_complete(object) && object.vertex_count == PIPE_CAPACITY) {
        const PipeCurve& curve = app.doc.pipe.curve;
        const uint32_t path =
            pipe_path_point_count(curve.pipe_segments, pipe_curve_type(app.ui.controls), curve.pipe_steps);
        const PipeSweepCounts counts = sweep_pipe(app.view.buffers.curve_points, path, PIPE_RING_SIZE,
                                                  PIPE_RADIUS, object.vertices, object.faces);
        // The counts drop from the capacity to what the sweep produced, before prepare_object
        // works on the object.
        object.face_count = counts.face_count;
        object.vertex_count = counts.vertex_count;
    }
    prepare_object(object, app.ui.controls.value(CTRL_TEX_MAPP), false, app.ui.feedback);
}

void long_pipe_command(App& app) {
    leave_bezier_surface(app);
    switch (option<CTRL_LONG_PIPE>(app.ui.controls)) {
    case LongPipeMode::Edit:
        // Changes the control points themselves, not just their view; the object is left alone
        // until "calc".
        fit_to_unit_box(3 * app.doc.pipe.curve.pipe_segments + 1, app.doc.pipe.curve.pipe_control_points);
        break;
    case LongPipeMode::Calc: build_long_pipe(app); break;
    case LongPipeMode::Off: rebuild_current_object(app); break;
    }
}

void show_pipe_editor_counts(const App& app, MeshObject& shown) {
    if (!pipe_editor_active(app.ui.controls)) return;
    const PipeCurve& curve = app.doc.pipe.curve;
    // Only the caller's `shown` is written: 10 steps on 4 curve segments would show 40 vertices.
    shown.vertex_count =
        curve.pipe_steps * pipe_curve_segment_count(curve.pipe_segments, pipe_curve_type(app.ui.controls));
    shown.face_count = 3;
}
