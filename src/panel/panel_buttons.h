// The panel's buttons under the mouse: a press marks the button under it, the release on
// the same button steps it (and so chooses the pending command).
#pragma once

struct App;
struct ControlRecord;

// The control of the panel under client position (x, y) (a press's reach, y <= 250), or
// nullptr.
ControlRecord* control_under(App& app, int x, int y);

// A left press in the panel region: the button under it is framed in green and marked
// pressed; without one the panel is shown again (redrawn when the press began a
// scroll-bar drag).
void press_panel_buttons(App& app, int x, int y, bool scroll_bar_picked);
// A left release: a pressed button under it (y <= 450) is stepped; the panel is redrawn.
void release_panel_buttons(App& app, int x, int y);
