// The mesh report command and its place in the window.
#include "panel/commands/mesh_report_command.h"

#include <algorithm>
#include <vector>

#include "mesh/geometry_fingerprint.h"
#include "panel/commands/command_scope.h"
#include "panel/editors/placement_drag.h"
#include "panel/mesh_report_display.h"
#include "panel/screen_layout.h"
#include "panel/unsaved_changes.h"
#include "platform/platform.h"
#include "panel/app.h"

namespace {

// The report of the object as it is now, computed again only when its geometry changed.
// False when the computation stopped or found no memory; the view then describes nothing.
bool bring_up_to_date(App& app, const Feedback& feedback) {
    MeshReportView& view = app.ui.mesh_report;
    const uint64_t fingerprint = geometry_fingerprint(app.doc.object);
    if (view.current && view.fingerprint == fingerprint) return true;
    view.current = false;
    const bool done = compute_mesh_report(app.doc.object, view.report, feedback);
    if (feedback.progress) feedback.clear();  // the progress bar
    if (!done) return false;
    view.current = true;
    view.fingerprint = fingerprint;
    return true;
}

// Rows of the report's place that may be drawn: all of them, or while the placement
// editor is shown those above it (and at least the statistics' own).
int shown_rows(const App& app) {
    if (!is_on(app.ui.controls, CTRL_NEXTM_EDIT)) return MESH_REPORT_HEIGHT;
    return std::clamp(placement_editor_y(app.view.geometry) - STATS_Y, STATS_HEIGHT, MESH_REPORT_HEIGHT);
}

// Back to the statistics: the rows below them that the report covered go black, and the
// placement editor, which they may have covered, is shown again.
void hide(App& app) {
    app.ui.mesh_report.shown = false;
    if (!app.ui.panel) return;
    const std::vector<uint32_t> black(size_t(MESH_REPORT_WIDTH) * MESH_REPORT_HEIGHT, 0u);
    app.backend->present(black.data(), MESH_REPORT_WIDTH, 0, 0, MESH_REPORT_WIDTH, shown_rows(app),
                         stats_x(app.view.geometry), STATS_Y);
    if (is_on(app.ui.controls, CTRL_NEXTM_EDIT)) show_placement_editor(app);
}

}  // namespace

void mesh_report_command(App& app) {
    if (app.ui.mesh_report.shown) {
        hide(app);
        return;
    }
    app.ui.mesh_report.shown = bring_up_to_date(app, app.ui.feedback);
}

void follow_mesh_report(App& app) {
    MeshReportView& view = app.ui.mesh_report;
    if (!view.shown || (view.current && view.fingerprint == noted_geometry_fingerprint(app))) return;
    // A small object's report is done at once: no bar, which would take the place of the
    // note of the command just run ("Undo: ...").
    if (uint64_t(app.doc.object.face_count) + app.doc.object.vertex_count < MESH_REPORT_PROGRESS_THRESHOLD) {
        Feedback quiet = app.ui.feedback;
        quiet.progress = nullptr;
        if (!bring_up_to_date(app, quiet)) hide(app);
        return;
    }
    CommandScope scope(app, "Mesh report", nullptr);
    const bool done = bring_up_to_date(app, app.ui.feedback);
    scope.close();
    if (!done) hide(app);
}

std::string mesh_report_text(App& app) {
    // A script's report never stops half-way: it has no Esc to answer. Without memory
    // "Memory fail." is the only line.
    Feedback feedback = app.ui.feedback;
    feedback.progress = nullptr;
    std::string text;
    if (!bring_up_to_date(app, feedback)) return text;
    for (const std::string& line : mesh_report_lines(app.ui.mesh_report.report)) text += line + "\n";
    return text;
}

bool copy_mesh_report(App& app) {
    const MeshReportView& view = app.ui.mesh_report;
    if (!view.shown || !view.current || !app.ui.panel) return false;
    draw_mesh_report_bitmap(view.report, app.doc.object, app.ui.panel->mesh_report);
    platform::blit(app.backend->client_image(), app.ui.panel->mesh_report, MESH_REPORT_WIDTH, 0, 0,
                   MESH_REPORT_WIDTH, shown_rows(app), stats_x(app.view.geometry), STATS_Y);
    return true;
}
