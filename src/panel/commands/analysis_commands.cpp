// The analysis commands: the passes of mesh/analysis.h with the results kept beside the
// object (app.doc.analysis) while their controls are on.
#include "panel/commands/analysis_commands.h"

#include "mesh/analysis.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "panel/commands/pass_report.h"
#include "panel/panel_display.h"
#include "panel/app.h"

namespace {

// A result that could not be computed leaves its control off, so the panel does not
// claim a result that is not there.
void switch_off(App& app, ControlId control) {
    app.ui.controls[control].value = 0;
    draw_panel(app);
}

}  // namespace

void collided_edges_command(App& app) {
    const MeshObject& o = app.doc.object;
    AnalysisResults& r = app.doc.analysis;
    release_collided_edge_bits(r);
    if (!is_on(app.ui.controls, CTRL_MA_COLL_ED)) return;
    r.collided_edge_bits =
        static_cast<uint8_t*>(obtain_object_block(uint64_t(o.edge_count) / 8 + 32, app.ui.feedback));
    if (!r.collided_edge_bits || !find_collided_edges(o, r, app.ui.feedback)) {
        release_collided_edge_bits(r);
        switch_off(app, CTRL_MA_COLL_ED);
        return;
    }
    report_pass(app,
                r.collided_edge_count == 0
                    ? "Ma Coll Ed: no edge passes through a face"
                    : "Ma Coll Ed: " + count_of(r.collided_edge_count, "collided edge", "collided edges"));
}

void chunks_command(App& app) {
    AnalysisResults& r = app.doc.analysis;
    release_chunk_ids(r);
    if (!is_on(app.ui.controls, CTRL_SRCH_CHUNK)) return;
    if (!find_chunks(app.doc.object, r, app.ui.feedback)) {
        switch_off(app, CTRL_SRCH_CHUNK);
        return;
    }
    report_pass(app, "Srch Chunk: " + count_of(r.chunk_count, "separate chunk", "separate chunks"));
}

void smooth_inside_edges_command(App& app) {
    const uint32_t moved = smooth_inside_edges(app.doc.object, app.ui.feedback);
    prepare_object(app.doc.object, app.ui.controls.value(CTRL_TEX_MAPP), false, app.ui.feedback);
    report_pass(app, moved == 0 ? "Sm ins edg: no edge passes through a face"
                                : "Sm ins edg: moved " + count_of(moved, "vertex", "vertices"));
}
