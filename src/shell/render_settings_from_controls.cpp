// One place that knows which control options mean what to the renderer.
#include "shell/render_settings_from_controls.h"

RenderSettings render_settings_from_controls(const ControlTable& controls) {
    RenderSettings s;
    // The cast relies on the control's options being numbered like the DrawModel enumerators;
    // reordering either side changes which model is drawn.
    s.draw_model = static_cast<DrawModel>(controls.value(CTRL_DR_MODEL));  // 22 options
    s.motion_blur = is_on(controls, CTRL_MOT_BLUR);
    s.culling = is_on(controls, CTRL_CULLING);
    s.bezier_surfaces = is_on(controls, CTRL_BEZIER_SR);
    // "Long pipe" at "edit" turns the view by the mouse as "rotary" at "cust" does.
    switch (option<CTRL_ROTARY>(controls)) {
    case Rotary::AboutY: s.rotation = RotationMode::AboutY; break;
    case Rotary::AboutX: s.rotation = RotationMode::AboutX; break;
    case Rotary::AboutZ: s.rotation = RotationMode::AboutZ; break;
    case Rotary::Custom: s.rotation = RotationMode::Custom; break;
    }
    // Must follow the switch, since it overrides the rotary choice: rotary at AboutY with the long
    // pipe at Edit gives Custom.
    if (option<CTRL_LONG_PIPE>(controls) == LongPipeMode::Edit) s.rotation = RotationMode::Custom;
    // Mesh editing holds the view still even while the run/stop control says Run.
    s.rotating = !is_on(controls, CTRL_EDIT_MESH) && option<CTRL_RUN_STOP>(controls) == RunStop::Run;
    // Mapped case by case, so the two enums need not share their numbering.
    switch (option<CTRL_DRAW_NORM>(controls)) {
    case DrawNormals::Off: s.normals = NormalsOverlay::Off; break;
    case DrawNormals::Faces: s.normals = NormalsOverlay::Faces; break;
    case DrawNormals::Vertices: s.normals = NormalsOverlay::Vertices; break;
    }
    s.control_net = is_on(controls, CTRL_B_DER_EDIT);
    s.collided_edges = is_on(controls, CTRL_MA_COLL_ED);
    s.chunk_edges = is_on(controls, CTRL_SRCH_CHUNK);
    s.triangulation_area = is_on(controls, CTRL_SET_T_AREA);
    // Cast by number like draw_model, so the option order matters here too.
    s.edit_mesh = static_cast<MeshEditMode>(controls.value(CTRL_EDIT_MESH));  // 4 options
    return s;
}
