// The drags of the point editors: a marked vertex, face or edge of the mesh ("edit mesh.")
// and a long-pipe control point while the curve editor runs. Picked in the item buffer
// under the press, moved in the view plane, written back on the release.
#pragma once

#include "panel/drags.h"

struct App;
struct FrameContext;

// A left press at client position p in the view picks the marker there (edit position
// (x, y - 30)); the drag starts at that edit position. The pipe's points while the curve
// editor runs, the mesh's elements by the mode of "edit mesh." otherwise (nothing while
// it is "off ").
bool pick_pipe_point(App& app, const Pointer& p, Drag& drag);
bool pick_mesh_point(App& app, const Pointer& p, Drag& drag);
// A move: the drag's current position becomes (x, y - 30) clamped to drag_limits.
bool move_point_drag(App& app, Drag& drag, const Pointer& p);
// The release at client position p: a dragged control point is written back (while the
// curve editor still runs) or a dragged mesh element is written into the object, then the
// selection and the drag end.
void commit_point_drag(App& app, Drag& drag, const Pointer& p);
// "Move pipe point", "Move face", "Move edge" or "Move vertex" for the selection, nullptr
// without one.
const char* point_undo_name(const App& app);

// Ends the selection and its drag without writing anything.
void end_point_drag(App& app);
// Ends a mesh selection without writing anything: run before a command replaces or
// reshapes the object and when "edit mesh." changes, so a release never writes through an
// index of another mesh or of another kind of element.
void drop_mesh_edit_selection(App& app);
// The drag vector (current - start, pixels) of a running point drag; false (and 0, 0)
// when none runs.
bool edit_drag_vector(const App& app, float& dx, float& dy);
// The dragged mesh element of the frame about to be drawn: its vertices and drag vector.
void fill_frame_edit_drag(const App& app, FrameContext& frame);
