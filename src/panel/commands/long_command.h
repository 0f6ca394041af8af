// A command that may run long: its name on the progress bar, and what Esc during it does.
#pragma once

struct App;

// Before the command: the bar will show `name`, no stop asked for yet.
void begin_long_command(App& app, const char* name);
// After it: true when the user pressed Esc during one of its passes. Then the object is
// put back exactly as it was before the command (a pass that stopped changed nothing, or
// the snapshot of the pending undo step is restored), no undo step is kept and the status
// line says "Cancelled". False: nothing happens here. A command that began no undo step of
// its own (`own_undo_step` false: an analysis pass) leaves the pending step alone: it
// belongs to a drag still under way, whose release must still be recorded.
bool end_long_command(App& app, bool own_undo_step = true);
