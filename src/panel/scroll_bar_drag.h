// The drag of the panel's scroll bar: the panel follows the mouse, from row 1 to row 200
// of the offset, and the offset stays where the release leaves it.
#pragma once

#include "panel/drags.h"

struct App;

// A left press on the scroll bar, where no control of the panel lies under the mouse.
bool pick_scroll_bar(App& app, const Pointer& p, Drag& drag);
// A move that keeps the offset in 1 .. 200 moves the panel; the move is never taken.
bool move_scroll_bar(App& app, Drag& drag, const Pointer& p);
// The release adds the drag to the offset of the drags before.
void commit_scroll_bar(App& app, Drag& drag, const Pointer& p);
