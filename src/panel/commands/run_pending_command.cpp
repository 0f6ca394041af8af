// The commands of the controls, run after the message that chose them.
#include "panel/commands/run_pending_command.h"

#include <string>

#include "maps/map_generators.h"
#include "mesh/prepare_object.h"
#include "panel/commands/analysis_commands.h"
#include "panel/commands/bezier_commands.h"
#include "panel/commands/long_command.h"
#include "panel/commands/long_pipe_editor.h"
#include "panel/commands/placement_editor_command.h"
#include "panel/edit_drag.h"
#include "panel/commands/randomize_shading.h"
#include "panel/commands/rebuild_current_object.h"
#include "panel/commands/release_analysis_results.h"
#include "panel/commands/repair_commands.h"
#include "panel/commands/save_object.h"
#include "panel/commands/undo_commands.h"
#include "panel/panel_display.h"
#include "render/draw_models.h"
#include "shell/app.h"

namespace {

// Back to the object that "cur object" chooses. A generator switched off falls back to it
// the same way: no merge and no analysis result of the object it replaces survives.
void rebuild_chosen_object(App& app) {
    app.object.merged_vertex_count = 0;
    release_analysis_results(app);
    rebuild_current_object(app);
}

// Chunk numbers and collision bits name faces and edges by index; after a command that
// renumbers them they would describe another mesh, so they go and their controls show off.
void drop_analysis_results(App& app) { release_analysis_results(app); }

// The commands that replace the object or move, add or renumber its vertices, faces or
// edges. A mesh element held by the editor would name another element afterwards (or
// none), so its drag ends without writing.
bool reshapes_object(uint16_t command) {
    switch (command) {
    case CTRL_DO_DISPL:
    case CTRL_DO_TRIANG:
    case CTRL_CUR_OBJECT:
    case CTRL_BEZIER_SR:
    case CTRL_RM_UNU_VER:
    case CTRL_LONG_PIPE:
    case CTRL_RM_RED_VER:
    case CTRL_RM_INS_FAC:
    case CTRL_SM_INS_EDG: return true;
    default: return false;
    }
}

// A control's label without its trailing spaces ("Rm ins fac").
std::string control_name(const ControlTable& controls, uint16_t command) {
    std::string name = controls[static_cast<ControlId>(command)].label;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

void run_command(App& app, uint16_t command) {
    ControlTable& c = app.controls;
    Maps& maps = *app.maps;
    switch (command) {
    case CTRL_ZOOM_IN: app.view.zoom *= 1.2f; break;
    case CTRL_ZOOM_OUT: app.view.zoom *= 0.8f; break;
    case CTRL_TEX_MAPP: compute_tex_coords(app.object, c.value(CTRL_TEX_MAPP)); break;
    case CTRL_RAN_LIGHT: random_lights_command(maps); break;
    case CTRL_DR_MODEL:
        clear_top_strip(app);
        if (static_cast<DrawModel>(c.value(CTRL_DR_MODEL)) == DrawModel::Flat) make_light_map(maps);
        break;
    case CTRL_BUMPS: make_bump_map(maps, c.value(CTRL_BUMPS)); break;
    case CTRL_TEXTURE: texture_command(maps, c.value(CTRL_TEXTURE), c.value(CTRL_BUMPS)); break;
    case CTRL_SAVE_OBJ: save_object(app); break;
    case CTRL_DO_DISPL: displacement_command(app); break;
    case CTRL_DO_TRIANG:
        triangulation_command(app);
        drop_analysis_results(app);
        break;
    case CTRL_CUR_OBJECT:
        leave_bezier_surface(app);
        rebuild_chosen_object(app);
        break;
    case CTRL_BEZIER_SR:
        stop_control_point_drag(app);
        if (!is_on(c, CTRL_BEZIER_SR))
            rebuild_chosen_object(app);
        else
            bezier_surface_command(app);
        break;
    case CTRL_LONG_PIPE:
        leave_bezier_surface(app);
        if (option<CTRL_LONG_PIPE>(c) == LongPipeMode::Off)
            rebuild_chosen_object(app);
        else
            long_pipe_command(app);
        break;
    case CTRL_RAND_SHD: randomize_shading(app); break;
    case CTRL_SET_T_COL: app.transparent_colour = transparent_colour_for(c.value(CTRL_SET_T_COL)); break;
    case CTRL_DSP_FACTOR:
        app.displacement_divisor = displacement_divisor_for(c.value(CTRL_DSP_FACTOR));
        break;
    case CTRL_RM_UNU_VER:
        remove_unused_vertices_command(app);
        drop_analysis_results(app);
        break;
    case CTRL_RM_RED_VER:
        remove_redundant_vertices_command(app);
        drop_analysis_results(app);
        break;
    case CTRL_RM_INS_FAC:
        remove_inside_faces_command(app);
        drop_analysis_results(app);
        break;
    case CTRL_MA_COLL_ED: collided_edges_command(app); break;
    case CTRL_SRCH_CHUNK: chunks_command(app); break;
    case CTRL_SM_INS_EDG: smooth_inside_edges_command(app); break;
    case CTRL_EDIT_MESH:
        // The held element belongs to the mode the markers showed at the press.
        end_edit_drag(app);
        break;
    case CTRL_NEXTM_EDIT: show_placement_editor(app); break;
    case CTRL_LP_SEGS_CN: set_pipe_segments_from_control(app); break;
    case CTRL_LP_QUALITY:
        app.pipe.curve.pipe_steps = uint32_t(pipe_points_per_segment_for(c.value(CTRL_LP_QUALITY)));
        break;
    default: break;
    }
}

}  // namespace

// Every command that may change the object runs inside one undo step, so whatever it
// changes can be taken back, and a command that changed nothing leaves no step.
void run_pending_command(App& app) {
    const uint16_t command = app.input.pending_command;
    app.input.pending_command = 0;
    if (reshapes_object(command)) {
        drop_mesh_edit_selection(app);
        // A control-point drag would rebuild the surface over the command's result at the
        // next move: it ends here, its point written where the surface shows it ("bezier
        // sr." itself drops it unwritten, as it leaves the set).
        if (command != CTRL_BEZIER_SR) end_control_point_drag(app);
    }
    if (command == 0) return;
    const char* step = undo_step_name(command);
    if (step) begin_undo_step(app, step, command);
    begin_long_command(app, control_name(app.controls, command).c_str());
    run_command(app, command);
    const bool cancelled = end_long_command(app, step != nullptr);
    if (step && !cancelled) end_undo_step(app);
    if (step) resume_drag_step(app);
}
