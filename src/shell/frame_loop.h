// Start-up, the frame loop and shutdown of the program, over an App whose backend exists.
#pragma once

#include "panel/app.h"

// Start-up in order: geometry, buffers, window, first object, preparation, the light tables
// (each map is made when a frame or a command first reads it), panel.
// Returns false when the program must end now (first dialog cancelled or the file
// unreadable); exit_code is then the code to end with.
bool start_up(App& app, int& exit_code);
// One turn of the frame loop; returns false when the quit message arrived (exit_code set).
bool run_turn(App& app, int& exit_code);
// Releases the object arrays and the window.
void shut_down(App& app);
