// The commands of the controls, run after the window message that chose them.
#pragma once

struct App;

// Runs the command of app.input.pending_command and sets it to 0.
void run_pending_command(App& app);
