// The dispatch of the command table: a command runs after the message that chose it.
#include "panel/commands/run_pending_command.h"

#include "panel/commands/bezier_commands.h"
#include "panel/commands/command_scope.h"
#include "panel/commands/command_table.h"
#include "panel/commands/release_analysis_results.h"
#include "panel/commands/undo_commands.h"
#include "panel/editors/control_point_drag.h"
#include "panel/editors/point_drag.h"
#include "panel/unsaved_changes.h"
#include "panel/app.h"

namespace {

// A drag that holds an element of the mesh would write through an index of another mesh
// after the command, so it ends first.
void end_drags_held_across(App& app, Reshape reshape) {
    if (reshape == Reshape::None) return;
    drop_mesh_edit_selection(app);
    // A control-point drag would rebuild the surface over the command's result at the
    // next move: it ends here, its point written where the surface shows it, unless the
    // command leaves the point's set.
    if (reshape == Reshape::Surface)
        stop_control_point_drag(app);
    else
        end_control_point_drag(app);
}

}  // namespace

void run_pending_command(App& app) {
    const uint16_t id = app.ui.input.pending_command;
    app.ui.input.pending_command = 0;
    // The argument belongs to this run only.
    struct ArgumentReset {
        int& argument;
        ~ArgumentReset() { argument = 0; }
    } reset{app.ui.input.command_argument};
    const CommandRow* row = find_command(id);
    if (!row || !row->run) return;
    end_drags_held_across(app, row->reshape);
    CommandScope scope(app, row->reports_progress ? row->name : nullptr, row->undo_name, id);
    row->run(app);
    if (row->reshape != Reshape::None) note_geometry_change(app.doc);
    if (row->drops_analysis == DropsAnalysis::Always ||
        (row->drops_analysis == DropsAnalysis::WhenChanged && object_replaced_since_step(app)))
        release_analysis_results(app);
    scope.close();
}
