// One place that knows which control values mean what to the renderer.
#include "shell/render_settings_from_controls.h"

RenderSettings render_settings_from_controls(const ControlTable& controls) {
    RenderSettings s;
    s.draw_model = controls.value(CTRL_DR_MODEL);
    s.motion_blur = controls.value(CTRL_MOT_BLUR) == 0;  // "on " is option 0
    s.culling = controls.value(CTRL_CULLING) == 0;        // "on " is option 0
    s.bezier_surfaces = controls.value(CTRL_BEZIER_SR) != 0;
    // "Long pipe" at "edit" turns the view by the mouse as "rotary" at "cust" does.
    if (controls.value(CTRL_LONG_PIPE) == 1 || controls.value(CTRL_ROTARY) == 3) {
        s.rotation = RotationMode::Custom;
    } else {
        switch (controls.value(CTRL_ROTARY)) {
        case 1: s.rotation = RotationMode::AboutX; break;
        case 2: s.rotation = RotationMode::AboutZ; break;
        default: s.rotation = RotationMode::AboutY; break;
        }
    }
    s.rotating = controls.value(CTRL_EDIT_MESH) == 0 && controls.value(CTRL_RUN_STOP) == 1;
    switch (controls.value(CTRL_DRAW_NORM)) {  // off, tri., vert
    case 1: s.normals = NormalsOverlay::Faces; break;
    case 2: s.normals = NormalsOverlay::Vertices; break;
    default: s.normals = NormalsOverlay::Off; break;
    }
    s.control_net = controls.value(CTRL_B_DER_EDIT) == 0;      // "on " is option 0
    s.collided_edges = controls.value(CTRL_MA_COLL_ED) == 1;   // "on " is option 1
    s.chunk_edges = controls.value(CTRL_SRCH_CHUNK) == 1;      // "on " is option 1
    s.triangulation_area = controls.value(CTRL_SET_T_AREA) == 0;  // "on " is option 0
    return s;
}
