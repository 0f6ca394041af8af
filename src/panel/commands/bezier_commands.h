// "bezier sr." and the mouse drag of a Bezier control point: the commands over the whole
// application that drive the surface build of shapes/bezier_surface.h.
#pragma once

#include <cstdint>

struct App;

// "bezier sr." after its value changed: the full build of the chosen set's surface, or for
// "off " the rebuild of the "cur object" object.
void bezier_surface_command(App& app);

// Ends a control-point drag without writing the point back; run when "bezier sr."
// changes, so a drag never carries over to another set or the file object.
void stop_control_point_drag(App& app);

// Another object takes the surface's place (a replacing file, "cur object", the long
// pipe): "bezier sr." goes to "off " without a rebuild, so its control net is no longer
// drawn over that object and no control-point drag rebuilds the surface over it.
void leave_bezier_surface(App& app);

// The control point under client position (x, y): found when the position lies in the
// view (1 <= x < view_width, 30 <= y < view_height + 30) and FrameBuffer pixel
// (y - 30) view_width + x is handle yellow; the id is the ItemBuffer value there, which
// must name a point of the chosen set.
bool pick_control_point(const App& app, int32_t x, int32_t y, uint16_t& id);

// Left button down with "b.der.edit" on: starts a drag of the control point under the
// mouse while "bezier sr." shows a set. True when a drag started (the button-down
// handling then ends).
bool begin_control_point_drag(App& app, uint32_t mouse);

// Mouse move: while a drag is active and no rebuild runs, one drag step (the surface
// rebuilt with the point moved with the mouse). True when the move was taken.
bool control_point_drag_step(App& app, uint32_t mouse);

// Left button up: writes the dragged point's final position into the set and ends the drag.
void end_control_point_drag(App& app);
