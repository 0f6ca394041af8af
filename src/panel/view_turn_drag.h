// Turning the view by the mouse: with "rotary" at "cust" a left press outside the panel
// column, in the curve editor a right press; the drag vector over 4 becomes the custom
// angles (vertical in the high 16 bits, horizontal in the low).
#pragma once

#include "panel/drags.h"

struct App;

bool pick_view_turn_left(App& app, const Pointer& p, Drag& drag);
bool pick_view_turn_right(App& app, const Pointer& p, Drag& drag);
// While "rotary" is "cust" or the curve editor runs; the move is never taken.
bool move_view_turn(App& app, Drag& drag, const Pointer& p);
