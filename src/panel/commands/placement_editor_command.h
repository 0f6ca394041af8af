// The placement editor of a merged object on screen: shown by "NextM edit" and dragged
// with the left button while that control is "on  ".
#pragma once

struct App;

// Redraws the placement bitmap and presents it at (view_width, screen_height - 500),
// 400 x 400. It stays on screen until something is drawn over it.
void show_placement_editor(App& app);

// Left button down at client position (x, y) with "NextM edit" on: inside the editor the
// handle under the mouse (if any) is grabbed; outside it no handle is. Off: nothing.
void grab_placement_handle(App& app, int x, int y);

// Mouse move at client position (x, y): while "NextM edit" is on and a handle is grabbed,
// the handle's value follows the mouse (editor position as 16-bit values) and the editor
// is shown again. True when the move was taken.
bool placement_drag_step(App& app, int x, int y);
