// The drag of the triangulation area's corner handles while "set t.area" is on.
#pragma once

#include "panel/drags.h"

struct App;

// A left press in the view on the handle of corner (x2, y2), or of corner (x1, y1), as the
// handle map of the last frame marks them.
bool pick_upper_corner(App& app, const Pointer& p, Drag& drag);
bool pick_lower_corner(App& app, const Pointer& p, Drag& drag);
// A move: the dragged corner goes to the view position of the mouse, clamped to
// drag_limits.
bool move_corner(App& app, Drag& drag, const Pointer& p);
