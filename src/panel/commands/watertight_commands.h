// The commands that make the object watertight: "Orient" (key Y, script line `orient`) and
// "Close holes" (key Z, script line `close holes [N]`). Their rows give each one undo step,
// the progress bar and Esc, and drop the analysis results when the faces changed. Each
// says on the status line what it changed and rebuilds the derived arrays from the new
// faces.
#pragma once

#include <cstdint>
#include <string>

#include "mesh/watertight.h"

struct App;

void orient_command(App& app);
// Closes the holes of at most app.input.command_argument boundary edges (0: every hole).
void close_holes_command(App& app);

// The status texts: "Orient: flipped 60 faces in 2 of 2 components" (with what is left
// misoriented, when anything is) and "Close holes: closed 5 holes with 236 faces" (with the
// stitched seam edges and the holes left open, when there are any).
std::string orient_status(const OrientResult& result);
std::string close_holes_status(const CloseHolesResult& result);
