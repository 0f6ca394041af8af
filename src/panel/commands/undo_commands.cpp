// Undo and redo: snapshots of the whole object state taken around each command that
// changes it, and their restoration.
#include "panel/commands/undo_commands.h"

#include <memory>
#include <string>

#include "panel/commands/bezier_commands.h"
#include "panel/commands/release_analysis_results.h"
#include "panel/drags.h"
#include "panel/panel_display.h"
#include "panel/unsaved_changes.h"
#include "panel/app.h"
#include "panel/undo/undo_parts.h"

namespace {

bool unchanged_since(const App& app, const ObjectSnapshot& before) {
    for (const std::unique_ptr<UndoPart>& part : before.parts)
        if (!part->unchanged(app)) return false;
    return true;
}

// Puts the snapshot's state in place of the current one. What the parts need is obtained
// first: when it can't be ("Memory fail."), nothing changes. Drags end and the analysis
// results go: they belong to the state being replaced.
bool restore(App& app, ObjectSnapshot& s) {
    for (size_t i = 0; i < s.parts.size(); ++i) {
        if (s.parts[i]->obtain(app)) continue;
        for (size_t j = 0; j < i; ++j) s.parts[j]->give_back();
        return false;
    }
    drop_object_drags(app);
    release_analysis_results(app);
    for (const std::unique_ptr<UndoPart>& part : s.parts) part->restore(app);
    note_geometry_change(app.doc);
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
    h.pending.state = capture_snapshot(app, stepped);
    h.has_pending = true;
}

const char* drag_step_name(const App& app) { return held_drag_undo_name(app); }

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
    if (unchanged_since(app, step.state)) return;
    // Whatever the step's command or drag changed, the unsaved mark looks again (also when
    // the step is too large for the history to keep).
    note_geometry_change(app.doc);
    push_undo_step(h, std::move(step));
}

bool object_replaced_since_step(const App& app) {
    const UndoHistory& h = app.doc.undo;
    if (!h.has_pending) return true;
    for (const std::unique_ptr<UndoPart>& part : h.pending.state.parts)
        if (part->describes_mesh() && !part->unchanged(app)) return true;
    return false;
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
    ObjectSnapshot current = capture_snapshot(app);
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
    ObjectSnapshot current = capture_snapshot(app);
    if (!restore(app, h.redo.back().state)) {
        resume_drag_step(app);
        return;
    }
    const std::string name = h.redo.back().name;
    finish_redo(h, std::move(current));
    report(app, "Redo: " + name);
}
