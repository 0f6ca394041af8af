// The long pipe in the application: its control points follow control "Lp segs cn", the
// curve editor shows them while "Long pipe" is "edit", and "calc" sweeps the tube along
// the curve and makes it the object.
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"
#include "panel/control_table.h"
#include "render/screen_geometry.h"
#include "render/view_state.h"
#include "shapes/long_pipe.h"

struct App;

// What CurvePoints hold: the samples of the last evaluation and the settings they were
// taken for (sample_count 0: never evaluated).
struct PipeSamples {
    uint32_t sample_count = 0;
    uint32_t segments = 0;
    uint32_t steps = 0;
    PipeCurveType type = PipeCurveType::Bezier;
};

struct LongPipe {
    PipeCurve curve;
    PipeSamples samples;
};

// "Lp Bez/Bsp": "Bezr" or "Bspl".
PipeCurveType pipe_curve_type(const ControlTable& controls);
// True while "Long pipe" is "edit".
bool pipe_editor_active(const ControlTable& controls);

// n from "Lp segs cn" and a new ring of control points (P0 kept): start-up and "Lp segs cn".
void set_pipe_segments_from_control(App& app);

// pipe_view_points = P0 .. P3n times (zoom view_rotation) plus (view_centre x, y, 0), for
// the view_rotation already built in view.
void transform_pipe_points(PipeCurve& curve, const ViewState& view, const ScreenGeometry& geometry);
// Samples the curve of the current view points into CurvePoints for the current
// settings and records them.
void sample_pipe_curve(App& app);

// "Long pipe" after its value changed: the Bezier surface is left; "edit" fits P0 .. P3n
// into the unit box, "calc" builds the tube, "off " rebuilds the "cur object" object.
void long_pipe_command(App& app);
// The "calc" sequence: the object's arrays taken anew for PIPE_CAPACITY, the tube swept
// along CurvePoints, the object prepared with a new edge table. CurvePoints that do not
// hold samples for the present segment count, curve type and steps (no editor frame yet,
// or a setting changed since) are evaluated first, as the editor would show the curve.
void build_long_pipe(App& app);

// While the editor runs the statistics describe the curve: S N vertices and 3 faces.
// The object keeps its own counts (commands still work on it); only what is shown changes.
void show_pipe_editor_counts(const App& app, MeshObject& shown);

// One turn of the curve editor in place of the frame render: the view points from the
// view angles and zoom, the dragged point moved by the drag vector, the curve sampled into
// CurvePoints, then FrameBuffer black with the samples in white, the control polygon in
// green and the markers of P0 .. P3n in yellow (ItemBuffer cleared to NO_ITEM first, id i
// on Pi). view_rotation is rebuilt from the angles as the frame render does.
void pipe_editor_frame(App& app);

// Green lines from Pi to Pi+1 for i < 3n, both ends rounded to the nearest integers, each
// drawn only when both ends lie in the W x H view.
void draw_control_polygon(const Float3* view_points, uint32_t segments, uint32_t* frame, int width,
                          int height);
