// The interface state: the controls and the panel, the input with its drag, the dialogs'
// proposals, and what the status line and the progress bar show.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "panel/control_table.h"
#include "panel/editors/edit_selection.h"
#include "panel/input_state.h"
#include "panel/mesh_report_view.h"
#include "panel/panel_bitmaps.h"
#include "panel/tooltip.h"
#include "services/feedback.h"

struct InterfaceState {
    ControlTable controls;
    std::unique_ptr<PanelBitmaps> panel;
    InputState input;
    EditSelection edit;
    MeshReportView mesh_report;  // key J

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
    // The title last given to the window ("" before the first).
    std::string window_title;
    PanelTooltip tooltip;
};
