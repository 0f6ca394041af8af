// The window procedure's side of point editing: the press in the view, the drag and the
// release, on the long-pipe control points while the curve editor runs.
#pragma once

struct App;

// A left press at client position (x, y) in the view: the editor's control point under
// it (edit position (x, y - 30)) is selected and its drag starts.
void press_pipe_point(App& app, int x, int y);
// A mouse move while a selection is active: the drag's current position becomes
// (x, y - 30) clamped to drag_limits.
void move_edit_drag(App& app, int x, int y);
// The left release at client position (x, y): a dragged control point is written back
// (while the curve editor still runs), then the selection and the drag end.
void release_edit_drag(App& app, int x, int y);
