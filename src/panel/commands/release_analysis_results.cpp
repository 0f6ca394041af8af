// The chunk and collided-edge results belong to one object; a new object drops them
// and the controls that show them go off with them.
#include "panel/commands/release_analysis_results.h"

#include "panel/panel_display.h"
#include "panel/app.h"

void release_analysis_results(App& app) {
    ControlTable& controls = app.ui.controls;
    bool switched = false;
    if (is_on(controls, CTRL_SRCH_CHUNK)) {
        release_chunk_ids(app.doc.analysis);
        controls[CTRL_SRCH_CHUNK].value = 0;
        switched = true;
    }
    if (is_on(controls, CTRL_MA_COLL_ED)) {
        release_collided_edge_bits(app.doc.analysis);
        controls[CTRL_MA_COLL_ED].value = 0;
        switched = true;
    }
    // The panel shows the controls off at once, not only at its next redraw.
    if (switched && app.ui.panel) draw_panel(app);
}
