// The commands of the controls and keys, run after the window message that chose them.
#pragma once

struct App;

// Runs the command of app.ui.input.pending_command by its row of the command table, inside
// one CommandScope, and sets it to 0.
void run_pending_command(App& app);
