// The chunk and collided-edge results belong to one object; a new object drops them
// and the controls that show them go off with them.
#include "panel/commands/release_analysis_results.h"

#include "shell/app.h"
#include "shell/object_storage.h"

void release_analysis_results(App& app) {
    ControlTable& controls = app.controls;
    if (controls.value(CTRL_SRCH_CHUNK) != 0) {
        release_chunk_ids(app.object);
        controls[CTRL_SRCH_CHUNK].value = 0;
    }
    if (controls.value(CTRL_MA_COLL_ED) != 0) {
        release_collided_edge_bits(app.object);
        controls[CTRL_MA_COLL_ED].value = 0;
    }
}
