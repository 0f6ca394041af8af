// The application object: owns every piece of state of the program and the backend.
// Routines take the parts they work on; only the shell and the window procedure see the
// whole object.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "maps/maps.h"
#include "mesh/mesh_object.h"
#include "objfiles/mesh_files.h"
#include "panel/commands/long_pipe_editor.h"
#include "panel/control_table.h"
#include "panel/edit_selection.h"
#include "panel/input_state.h"
#include "panel/panel_bitmaps.h"
#include "platform/platform.h"
#include "render/frame_inputs.h"
#include "render/pixel_buffers.h"
#include "render/render_settings.h"
#include "render/screen_geometry.h"
#include "render/view_state.h"
#include "services/feedback.h"
#include "shapes/bezier_surface.h"
#include "shell/object_file.h"
#include "shell/undo_history.h"

struct App {
    platform::Backend* backend = nullptr;
    const char* title = "";

    ScreenGeometry geometry;
    ViewState view;
    PixelBuffers buffers;
    MeshObject object;
    BezierModel bezier;  // the patch sets of "bezier sr." and their control points
    ControlTable controls;
    RenderSettings render_settings;  // from the controls, refreshed every frame
    FrameInputs frame_inputs;        // the frame's per-vertex inputs and face bins, kept for their room
    std::unique_ptr<Maps> maps;
    std::unique_ptr<PanelBitmaps> panel;
    InputState input;
    EditSelection edit;
    LongPipe pipe;
    ObjectFile object_file;
    uint64_t object_file_serial = 0;  // the generation of the latest file read
    UndoHistory undo;
    std::string object_dialog_path;   // the 260-character proposal of the object dialog
    std::string texture_dialog_path;  // and of the RAW texture dialog
    std::string save_dialog_path;     // and of the save-as dialog

    // Command parameters that start from built-in values until their command runs.
    int32_t displacement_divisor = 5800;
    uint32_t transparent_colour = 0xFFFFFF;

    Feedback feedback;
    // The long pass under way: its progress, the command's name on the bar, and the last
    // percentage reported.
    ProgressChannel progress;
    std::string progress_name;
    int progress_percent_shown = -1;
    // A command's closing report on the status line, kept there (instead of the
    // draw-model name) until the next key press or mouse click.
    bool status_note_shown = false;
    bool quit_posted = false;
    // geometry_fingerprint of the object as it was last opened or saved: Esc asks before
    // quitting while the object differs from it.
    uint64_t saved_fingerprint = 0;
};
