// "bezier sr.": the commands over the whole application that drive the surface build of
// shapes/bezier_surface.h (the control-point drag is in panel/editors/control_point_drag.h).
#pragma once

struct App;

// "bezier sr." after its value changed: the full build of the chosen set's surface, or for
// "off " the rebuild of the "cur object" object.
void bezier_surface_command(App& app);

// Another object takes the surface's place (a replacing file, "cur object", the long
// pipe): "bezier sr." goes to "off " without a rebuild, so its control net is no longer
// drawn over that object and no control-point drag rebuilds the surface over it.
void leave_bezier_surface(App& app);
