// Undo and redo: snapshots of the whole object state taken around each command that
// changes it, and their restoration.
#include "panel/commands/undo_commands.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "panel/commands/bezier_commands.h"
#include "panel/commands/release_analysis_results.h"
#include "panel/edit_selection.h"
#include "panel/panel_display.h"
#include "shell/app.h"

namespace {

constexpr ControlId SOURCE_CONTROLS[SOURCE_CONTROL_COUNT] = {CTRL_CUR_OBJECT, CTRL_BEZIER_SR, CTRL_LONG_PIPE,
                                                             CTRL_LP_SEGS_CN};

// Everything of the snapshot but the geometry.
void capture_surface(App& app, ObjectSnapshot& s) {
    UndoHistory& h = app.doc.undo;
    if (!h.file_cache || h.file_cache->generation != app.doc.object_file.generation)
        h.file_cache = std::make_shared<const ObjectFile>(app.doc.object_file);
    s.file = h.file_cache;
    s.bezier_chosen = app.doc.bezier.chosen;
    for (int i = 0; i < BEZIER_SET_COUNT; ++i)
        s.bezier_control_points[i] = app.doc.bezier.sets[i].control_points;
    s.pipe_segments = app.doc.pipe.curve.pipe_segments;
    std::copy(std::begin(app.doc.pipe.curve.pipe_control_points),
              std::end(app.doc.pipe.curve.pipe_control_points), s.pipe_control_points);
    for (int i = 0; i < SOURCE_CONTROL_COUNT; ++i)
        s.source_controls[i] = app.ui.controls.value(SOURCE_CONTROLS[i]);
    for (int i = 0; i < 3; ++i) s.merged_position[i] = app.doc.placement.merged_position[i];
    s.merged_scale = app.doc.placement.merged_scale;
}

ObjectSnapshot capture(App& app) {
    ObjectSnapshot s;
    copy_geometry(app.doc.object, s);
    capture_surface(app, s);
    return s;
}

bool unchanged_since(App& app, const ObjectSnapshot& before) {
    if (!same_geometry(app.doc.object, before)) return false;
    ObjectSnapshot now;
    capture_surface(app, now);
    return same_surface(now, before);
}

// Puts the snapshot's object in place of the current one and prepares it (without the fit
// of a fresh object, so the vertices stay the snapshot's bits). The new blocks are
// obtained first: when one can't be, "Memory fail." is shown and nothing changes.
bool restore(App& app, const ObjectSnapshot& s) {
    MeshObject fresh;
    fresh.vertex_count = s.vertex_count;
    fresh.face_count = s.face_count;
    allocate_object_arrays(fresh, false, app.ui.feedback);
    if (!fresh.vertices || !fresh.faces) return false;
    if (s.vertex_count) std::copy(s.vertices.get(), s.vertices.get() + s.vertex_count, fresh.vertices);
    if (s.face_count) std::copy(s.faces.get(), s.faces.get() + s.face_count, fresh.faces);
    fresh.merged_vertex_count = s.merged_vertex_count;
    fresh.file_units = s.file_units;

    stop_control_point_drag(app);
    clear_edit_selection(app.ui.edit);
    app.ui.input.grabbed_placement_handle = 0;
    release_analysis_results(app);
    release_object_arrays(app.doc.object, false);
    app.doc.object = fresh;

    if (s.file && s.file->generation != app.doc.object_file.generation) app.doc.object_file = *s.file;
    app.doc.bezier.chosen = s.bezier_chosen;
    for (int i = 0; i < BEZIER_SET_COUNT; ++i)
        app.doc.bezier.sets[i].control_points = s.bezier_control_points[i];
    app.doc.pipe.curve.pipe_segments = s.pipe_segments;
    std::copy(std::begin(s.pipe_control_points), std::end(s.pipe_control_points),
              app.doc.pipe.curve.pipe_control_points);
    app.doc.pipe.samples.sample_count = 0;  // the curve may have moved: sample it again
    for (int i = 0; i < SOURCE_CONTROL_COUNT; ++i)
        app.ui.controls[SOURCE_CONTROLS[i]].value = s.source_controls[i];
    for (int i = 0; i < 3; ++i) app.doc.placement.merged_position[i] = s.merged_position[i];
    app.doc.placement.merged_scale = s.merged_scale;

    prepare_derived_arrays(app.doc.object, app.ui.controls.value(CTRL_TEX_MAPP), false, app.ui.feedback);
    if (app.ui.panel) draw_panel(app);
    return true;
}

void report(App& app, const std::string& text) {
    app.ui.feedback.status(text.c_str());
    app.ui.status_note_shown = true;
}

}  // namespace

void begin_undo_step(App& app, const char* name, uint16_t stepped) {
    end_undo_step(app);
    UndoHistory& h = app.doc.undo;
    h.pending.name = name;
    h.pending.state = capture(app);
    for (int i = 0; i < SOURCE_CONTROL_COUNT; ++i) {
        const ControlRecord& control = app.ui.controls[SOURCE_CONTROLS[i]];
        if (SOURCE_CONTROLS[i] != stepped || control.option_count == 0) continue;
        h.pending.state.source_controls[i] =
            uint8_t(control.value == 0 ? control.option_count - 1 : control.value - 1);
    }
    h.has_pending = true;
}

const char* drag_step_name(const App& app) {
    if (app.ui.input.left_drag.kind == LeftDragKind::ControlPoint) return "Move ctrl point";
    if (app.ui.input.grabbed_placement_handle != 0) return "Move placement";
    const EditSelection& e = app.ui.edit;
    if (!edit_selection_active(e)) return nullptr;
    if (e.on_pipe) return "Move pipe point";
    if (e.selected_face != NO_ITEM) return "Move face";
    if (e.selected_edge != NO_ITEM) return "Move edge";
    return "Move vertex";
}

void resume_drag_step(App& app) {
    if (app.doc.undo.has_pending) return;
    if (const char* drag = drag_step_name(app)) begin_undo_step(app, drag);
}

void end_undo_step(App& app) {
    UndoHistory& h = app.doc.undo;
    if (!h.has_pending) return;
    h.has_pending = false;
    UndoStep step = std::move(h.pending);
    h.pending = UndoStep{};
    if (!unchanged_since(app, step.state)) push_undo_step(h, std::move(step));
}

bool object_replaced_since_step(const App& app) {
    const UndoHistory& h = app.doc.undo;
    if (!h.has_pending || !h.pending.state.file) return true;
    return h.pending.state.file->generation != app.doc.object_file.generation ||
           !same_geometry(app.doc.object, h.pending.state);
}

void cancel_undo_step(App& app) {
    UndoHistory& h = app.doc.undo;
    if (!h.has_pending) return;
    h.has_pending = false;
    UndoStep step = std::move(h.pending);
    h.pending = UndoStep{};
    if (!unchanged_since(app, step.state)) restore(app, step.state);
}

void undo_command(App& app) {
    end_undo_step(app);
    UndoHistory& h = app.doc.undo;
    if (h.undo.empty()) {
        report(app, "Nothing to undo");
        resume_drag_step(app);
        return;
    }
    ObjectSnapshot current = capture(app);
    if (!restore(app, h.undo.back().state)) {
        resume_drag_step(app);
        return;
    }
    const std::string name = h.undo.back().name;
    finish_undo(h, std::move(current));
    report(app, "Undo: " + name);
}

void redo_command(App& app) {
    end_undo_step(app);
    UndoHistory& h = app.doc.undo;
    if (h.redo.empty()) {
        report(app, "Nothing to redo");
        resume_drag_step(app);
        return;
    }
    ObjectSnapshot current = capture(app);
    if (!restore(app, h.redo.back().state)) {
        resume_drag_step(app);
        return;
    }
    const std::string name = h.redo.back().name;
    finish_redo(h, std::move(current));
    report(app, "Redo: " + name);
}
