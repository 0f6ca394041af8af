// The drag of a Bezier control point with "b.der.edit" on: the surface is rebuilt with the
// point moved while the mouse moves, and the point written into its set on the release.
#pragma once

#include <cstdint>

#include "panel/drags.h"

struct App;

// The control point under client position (x, y): found when the position picks a view
// pixel (screen_layout.h edit_view_pixel) that shows CONTROL_HANDLE_COLOUR; the id is the
// ItemBuffer value there, which must name a point of the chosen set.
bool pick_control_point(const App& app, int32_t x, int32_t y, uint16_t& id);

// A left press with "b.der.edit" on while "bezier sr." shows a set: the control point
// under the mouse is selected and its drag starts.
bool pick_control_point_drag(App& app, const Pointer& p, Drag& drag);
// A move while no rebuild runs: one drag step (the surface rebuilt with the point moved
// with the mouse). True when the move was taken.
bool move_control_point_drag(App& app, Drag& drag, const Pointer& p);
// The release: writes the dragged point's final position into the set.
void commit_control_point_drag(App& app, Drag& drag, const Pointer& p);
// "Move ctrl point".
const char* control_point_undo_name(const App& app);

// The drag vector of a running control-point drag; false (and 0, 0) when none runs.
bool control_point_drag_vector(const App& app, float& dx, float& dy);
// Ends a control-point drag without writing the point back; run when "bezier sr."
// changes, so a drag never carries over to another set or the file object.
void stop_control_point_drag(App& app);
// Ends a control-point drag with its point written where the surface shows it.
void end_control_point_drag(App& app);
