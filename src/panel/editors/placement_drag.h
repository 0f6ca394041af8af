// The placement editor of a merged object on screen: shown by "NextM edit" and its
// handles dragged with the left button while that control is "on  ".
#pragma once

#include "panel/drags.h"

struct App;

// Redraws the placement bitmap and presents it at (view_width, screen_height - 500),
// 400 x 400. It stays on screen until something is drawn over it.
void show_placement_editor(App& app);

// A left press with "NextM edit" on picks the handle under the mouse, if any, inside the
// editor.
bool pick_placement_handle(App& app, const Pointer& p, Drag& drag);
// A move while "NextM edit" is on: the handle's value follows the mouse (editor position
// as 16-bit values) and the editor is shown again. True when the move was taken.
bool move_placement_handle(App& app, Drag& drag, const Pointer& p);
// "Move placement".
const char* placement_undo_name(const App& app);
// Ends a handle's drag: the object it placed was restored or replaced.
void drop_placement_drag(App& app);
