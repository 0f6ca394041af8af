// The window procedure's side of point editing: the press in the view, the drag and the
// release, on the mesh's vertices, faces or edges ("edit mesh.") or on the long-pipe
// control points while the curve editor runs.
#pragma once

struct App;
struct FrameContext;

// A left press at client position (x, y) in the view: the editor's control point under
// it (edit position (x, y - 30)) is selected and its drag starts.
void press_pipe_point(App& app, int x, int y);
// The same on the mesh, by the mode of "edit mesh." (nothing while it is "off ").
void press_mesh_element(App& app, int x, int y);
// A press that picks an element starts the left-button drag LeftDragKind::EditPoint at
// its edit-view position (x, y - 30). A mouse move during that drag: the drag's current
// position becomes (x, y - 30) clamped to drag_limits.
void move_edit_drag(App& app, int x, int y);
// The left release at client position (x, y): a dragged control point is written back
// (while the curve editor still runs) or a dragged mesh element is written into the
// object, then the selection and the drag end.
void release_edit_drag(App& app, int x, int y);
// Ends the selection and its drag without writing anything.
void end_edit_drag(App& app);
// Ends a mesh selection without writing anything: run before a command replaces or
// reshapes the object and when "edit mesh." changes, so a release never writes through an
// index of another mesh or of another kind of element.
void drop_mesh_edit_selection(App& app);
// The drag vector (current - start, pixels) of a running edit drag; false (and 0, 0)
// when none runs.
bool edit_drag_vector(const App& app, float& dx, float& dy);
// The dragged mesh element of the frame about to be drawn: its vertices and drag vector.
void fill_frame_edit_drag(const App& app, FrameContext& frame);
