// The rows of the command table. The commands of one line live here; every other command
// is a function of its own file.
#include "panel/commands/command_table.h"

#include <iterator>

#include "maps/map_generators.h"
#include "mesh/prepare_object.h"
#include "panel/commands/analysis_commands.h"
#include "panel/commands/bezier_commands.h"
#include "panel/commands/load_object_file.h"
#include "panel/commands/load_raw_texture.h"
#include "panel/commands/long_pipe_editor.h"
#include "panel/commands/mesh_report_command.h"
#include "panel/commands/quit_command.h"
#include "panel/commands/randomize_shading.h"
#include "panel/commands/rebuild_current_object.h"
#include "panel/commands/repair_commands.h"
#include "panel/commands/save_object.h"
#include "panel/commands/save_object_as.h"
#include "panel/commands/view_reset_command.h"
#include "panel/commands/watertight_commands.h"
#include "panel/editors/placement_drag.h"
#include "panel/editors/point_drag.h"
#include "panel/panel_display.h"
#include "platform/platform.h"
#include "render/draw_models.h"
#include "panel/app.h"

namespace {

// Ties each command id to the function that runs it and to the facts the dispatch needs, in one
// constexpr array. The small functions read their control's current value and hand it to the maps,
// the mesh or the interface state. Rows stand in id order, so an id becomes an array index by
// subtraction, while a key is found by scanning the key command rows. Two static_asserts check the
// number and order of the rows, so a missing or misplaced row stops the build instead of running
// another command.
void zoom_in(App& app) { app.view.state.zoom *= 1.2f; }
// Scales rather than subtracts, so repeated steps never bring a positive zoom below zero. One step
// in and one out leave 1.2 * 0.8 = 0.96 of the zoom, not exactly the start.
void zoom_out(App& app) { app.view.state.zoom *= 0.8f; }
// Rewrites the texture coordinates for the chosen mapping; vertices and faces keep their numbers,
// so the row needs no reshape.
void tex_mapping(App& app) { compute_tex_coords(app.doc.object, app.ui.controls.value(CTRL_TEX_MAPP)); }
void random_lights(App& app) { random_lights_command(*app.view.maps); }
void draw_model(App& app) {
    // Cleared on each change of model, whichever one is chosen; the light map is remade only when
    // the new value is Flat.
    clear_top_strip(app);
    if (static_cast<DrawModel>(app.ui.controls.value(CTRL_DR_MODEL)) == DrawModel::Flat)
        make_light_map(*app.view.maps);
}
void bumps(App& app) { make_bump_map(*app.view.maps, app.ui.controls.value(CTRL_BUMPS)); }
void texture(App& app) {
    // Needs the bumps value beside its own, whereas bumps() works from its own control alone.
    texture_command(*app.view.maps, app.ui.controls.value(CTRL_TEXTURE), app.ui.controls.value(CTRL_BUMPS));
}
void transparent_colour(App& app) {
    // Keeps the translated colour, not the control's value, so code that sets the control without
    // running this command leaves the old colour in use.
    app.ui.transparent_colour = transparent_colour_for(app.ui.controls.value(CTRL_SET_T_COL));
}
void displacement_factor(App& app) {
    // The control's value is a position in a list of factors, so it is turned into the divisor
    // here and must not be used as one directly.
    app.ui.displacement_divisor = displacement_divisor_for(app.ui.controls.value(CTRL_DSP_FACTOR));
}
// The held element belongs to the mode the markers showed at the press.
void edit_mode(App& app) { end_point_drag(app); }
// Sets the number of points per segment on the pipe's curve. The mesh is not swept again here,
// which is why the row's reshape is None.
void pipe_quality(App& app) {
    show_lp_quality_in_use(app.ui.controls[CTRL_LP_QUALITY]);
    app.doc.pipe.curve.pipe_steps =
        uint32_t(pipe_points_per_segment_for(app.ui.controls.value(CTRL_LP_QUALITY)));
}

// Short names for the columns below; Reshape::Surface is written out in the one row that uses it.
constexpr Reshape NONE = Reshape::None, MESH = Reshape::Mesh;
// WhenChanged suits commands that may end without touching the mesh: after a cancelled file dialog
// in "Replace object" the chunk numbers still describe the object.
constexpr DropsAnalysis NO = DropsAnalysis::No, ALWAYS = DropsAnalysis::Always,
                        CHANGED = DropsAnalysis::WhenChanged;

// Columns: id, name, run, undo name, reshape, drops analysis, reports progress, key, modifiers
// and, for key commands, help.
constexpr CommandRow ROWS[] = {
    {CTRL_ROTARY, "rotary", nullptr, nullptr, NONE, NO, false, 0, 0},
    {CTRL_MOT_BLUR, "mot. blur", nullptr, nullptr, NONE, NO, false, 0, 0},
    {CTRL_ZOOM_IN, "zoom in", zoom_in, nullptr, NONE, NO, false, 0, 0},
    {CTRL_ZOOM_OUT, "zoom out", zoom_out, nullptr, NONE, NO, false, 0, 0},
    {CTRL_TEX_MAPP, "tex. mapp.", tex_mapping, nullptr, NONE, NO, false, 0, 0},
    {CTRL_RAN_LIGHT, "ran. light", random_lights, nullptr, NONE, NO, false, 0, 0},
    {CTRL_DR_MODEL, "dr. model", draw_model, nullptr, NONE, NO, false, 0, 0},
    {CTRL_BUMPS, "bumps", bumps, nullptr, NONE, NO, false, 0, 0},
    {CTRL_TEXTURE, "texture", texture, nullptr, NONE, NO, false, 0, 0},
    {CTRL_SAVE_OBJ, "save obj.", save_object, nullptr, NONE, NO, false, 0, 0},
    {CTRL_RUN_STOP, "run / stop", nullptr, nullptr, NONE, NO, false, 0, 0},
    {CTRL_CULLING, "culling", nullptr, nullptr, NONE, NO, false, 0, 0},
    {CTRL_DO_DISPL, "do displ.", displacement_command, "do displ.", MESH, NO, false, 0, 0},
    {CTRL_DO_TRIANG, "do triang.", triangulation_command, "do triang.", MESH, ALWAYS, true, 0, 0},
    {CTRL_CUR_OBJECT, "cur object", cur_object_command, "cur object", MESH, ALWAYS, false, 0, 0},
    {CTRL_RAND_SHD, "rand. shd.", randomize_shading, nullptr, NONE, NO, false, 0, 0},
    {CTRL_EDIT_MESH, "edit mesh.", edit_mode, nullptr, NONE, NO, false, 0, 0},
    {CTRL_SET_T_AREA, "set t.area", nullptr, nullptr, NONE, NO, false, 0, 0},
    {CTRL_SET_T_COL, "set t. col", transparent_colour, nullptr, NONE, NO, false, 0, 0},
    {CTRL_DSP_FACTOR, "dsp factor", displacement_factor, nullptr, NONE, NO, false, 0, 0},
    // The patches are welded into one mesh, a pass that reports progress.
    {CTRL_BEZIER_SR, "bezier sr.", bezier_surface_command, "bezier sr.", Reshape::Surface, ALWAYS, true, 0,
     0},
    {CTRL_SET_AP_TOL, "set ap tol", nullptr, nullptr, NONE, NO, false, 0, 0},
    {CTRL_B_DER_EDIT, "b.der.edit", nullptr, nullptr, NONE, NO, false, 0, 0},
    {CTRL_TD_WH_POS, "t&d wh|pos", nullptr, nullptr, NONE, NO, false, 0, 0},
    {CTRL_SPEED, "speed", nullptr, nullptr, NONE, NO, false, 0, 0},
    {CTRL_RM_UNU_VER, "Rm unu ver", remove_unused_vertices_command, "Rm unu ver", MESH, ALWAYS, false, 0, 0},
    {CTRL_LONG_PIPE, "Long pipe", long_pipe_command, "Long pipe", MESH, CHANGED, false, 0, 0},
    // New control points of the curve: the mesh stays, the curve it may be swept from is
    // part of what undo restores.
    {CTRL_LP_SEGS_CN, "Lp segs cn", set_pipe_segments_from_control, "Lp segs cn", NONE, NO, false, 0, 0},
    {CTRL_LP_BEZ_BSP, "Lp Bez/Bsp", nullptr, nullptr, NONE, NO, false, 0, 0},
    {CTRL_LP_QUALITY, "Lp quality", pipe_quality, nullptr, NONE, NO, false, 0, 0},
    {CTRL_NEXTM_EDIT, "NextM edit", show_placement_editor, nullptr, NONE, NO, false, 0, 0},
    {CTRL_RM_RED_VER, "Rm red ver", remove_redundant_vertices_command, "Rm red ver", MESH, ALWAYS, true, 0,
     0},
    {CTRL_DRAW_NORM, "Draw norm.", nullptr, nullptr, NONE, NO, false, 0, 0},
    {CTRL_NORM_CARE, "Norm. care", nullptr, nullptr, NONE, NO, false, 0, 0},
    {CTRL_RM_INS_FAC, "Rm ins fac", remove_inside_faces_command, "Rm ins fac", MESH, ALWAYS, true, 0, 0},
    {CTRL_MA_COLL_ED, "Ma Coll Ed", collided_edges_command, nullptr, NONE, NO, true, 0, 0},
    {CTRL_SRCH_CHUNK, "Srch Chunk", chunks_command, nullptr, NONE, NO, true, 0, 0},
    // Moves vertices only: faces and edges keep their numbers, so the results stay.
    {CTRL_SM_INS_EDG, "Sm ins edg", smooth_inside_edges_command, "Sm ins edg", MESH, NO, true, 0, 0},

    {CMD_REPLACE_OBJECT, "Replace object", replace_object_command, "Replace object", MESH, CHANGED, true, 'N',
     0, "replace the object with an object file"},
    {CMD_MERGE_OBJECT, "Merge object", merge_object_command, "Merge object", MESH, CHANGED, true, 'M', 0,
     "merge an object file into the object"},
    // Ctrl+S does not also step "speed" (S): key commands are looked up first.
    {CMD_SAVE_OBJECT_AS, "Save as", save_object_as, nullptr, NONE, NO, false, 'S', platform::MOD_CTRL,
     "save the object as STL, PLY or OBJ (by the name's extension)"},
    {CMD_LOAD_TEXTURE, "Load texture", load_raw_texture, nullptr, NONE, NO, false, 'X', 0,
     "load a 512 x 512 RAW texture"},
    // Esc during a long pass is taken by the pass (it stops it) and never reaches here.
    {CMD_QUIT, "Quit", quit_command, nullptr, NONE, NO, false, platform::VK_ESCAPE, 0,
     "quit (asking first while changes are unsaved); during a long pass: stop it"},
    {CMD_VIEW_RESET, "View reset", view_reset_command, nullptr, NONE, NO, false, platform::VK_HOME, 0,
     "the view back to its start: zoom and angles"},
    {CMD_MESH_REPORT, "Mesh report", mesh_report_command, nullptr, NONE, NO, true, 'J', 0,
     "show or hide the mesh report (holes, defects, area, volume)"},
    // Plain Y and Z; with Ctrl held they are undo and redo, which the input takes first.
    {CMD_ORIENT, "Orient", orient_command, "Orient", MESH, CHANGED, true, 'Y', 0,
     "orient the faces, closed parts outward (script: orient)"},
    {CMD_CLOSE_HOLES, "Close holes", close_holes_command, "Close holes", MESH, CHANGED, true, 'Z', 0,
     "stitch seams and close the holes (script: close holes [N])"},
};

constexpr size_t ROW_COUNT = std::size(ROWS);
// The key command ids run from 64 to 72, so they need nine rows after the controls'. An id added
// to the enum without a row fails here.
static_assert(ROW_COUNT == CONTROL_COUNT + (KEY_COMMAND_END - FIRST_KEY_COMMAND), "one row per command id");

// Two swapped rows would pass the count check above, so each position is compared with the id that
// find_command() expects there.
constexpr bool rows_in_id_order() {
    for (size_t i = 0; i < ROW_COUNT; ++i) {
        // Control ids start at 1 and key command ids at FIRST_KEY_COMMAND: row 0 must hold id 1,
        // and row CONTROL_COUNT must hold id 64.
        const uint16_t want =
            i < CONTROL_COUNT ? uint16_t(i + 1) : uint16_t(FIRST_KEY_COMMAND + i - CONTROL_COUNT);
        if (ROWS[i].id != want) return false;
    }
    return true;
}
static_assert(rows_in_id_order(), "rows stand in id order: the controls', then the key commands'");

}  // namespace

// The array has no end marker, so callers must stop at command_row_count().
const CommandRow* command_rows() { return ROWS; }
size_t command_row_count() { return ROW_COUNT; }

// Indexes directly instead of searching, relying on the order asserted above. Ids in the gap
// between the last control and FIRST_KEY_COMMAND belong to neither range and give nullptr.
const CommandRow* find_command(uint16_t id) {
    // The lower bound keeps id 0, which means no command, from indexing before the array.
    if (id >= 1 && id <= CONTROL_COUNT) return &ROWS[id - 1];
    // Id 66 (CMD_SAVE_OBJECT_AS) is 2 past FIRST_KEY_COMMAND, so it takes the third row after the
    // controls'.
    if (id >= FIRST_KEY_COMMAND && id < KEY_COMMAND_END)
        return &ROWS[CONTROL_COUNT + (id - FIRST_KEY_COMMAND)];
    return nullptr;
}

// Only the bits a row asks for are compared: Ctrl+Shift+S still finds "Save as", while S alone
// finds nothing. The first match wins, so if two rows share a key, the one that asks for more
// modifiers must stand first.
const CommandRow* find_key_command(uint32_t key, uint32_t modifiers) {
    // Starts after the control rows: their key and modifiers are 0, so a key of 0 would otherwise
    // match the first of them.
    for (size_t i = CONTROL_COUNT; i < ROW_COUNT; ++i)
        if (ROWS[i].key == key && (modifiers & ROWS[i].modifiers) == ROWS[i].modifiers) return &ROWS[i];
    return nullptr;
}
