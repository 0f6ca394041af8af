// The command table: one row per command, saying what it runs and how the dispatch treats
// it (its undo step, the drags it ends, the analysis results it drops, its progress bar).
// Nothing else lists these facts.
//
// Command ids: 1 .. CONTROL_COUNT are the control ids (a control's id is its command); a
// command that only a key chooses has an id from FIRST_KEY_COMMAND up, and the key is in
// its row. Adding a command is an id here, a row in command_table.cpp and its own file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "panel/control_table.h"

struct App;

enum KeyCommandId : uint16_t {
    FIRST_KEY_COMMAND = 64,
    CMD_REPLACE_OBJECT = FIRST_KEY_COMMAND,  // N
    CMD_MERGE_OBJECT,                        // M
    CMD_SAVE_OBJECT_AS,                      // Ctrl+S
    CMD_LOAD_TEXTURE,                        // X
    CMD_QUIT,                                // Esc
    CMD_VIEW_RESET,                          // Home
    CMD_MESH_REPORT,                         // J
    CMD_ORIENT,                              // Y
    CMD_CLOSE_HOLES,                         // Z
    KEY_COMMAND_END,
};
static_assert(FIRST_KEY_COMMAND > CONTROL_COUNT, "key commands and controls share one id space");

// What a command does to the vertices and faces of the object, and so to the drags that
// hold one of them: an index held across such a command would name another element, or
// none.
enum class Reshape : uint8_t {
    None,     // leaves them as they are; every drag goes on
    Mesh,     // replaces, moves or renumbers them: a held mesh element is dropped unwritten,
              // a dragged Bezier control point is written where the surface shows it
    Surface,  // chooses another Bezier set: as Mesh, but the dragged control point belongs to
              // the set being left and is dropped unwritten
};

// When a command drops the chunk and collided-edge results, which name faces and edges by
// index and describe one mesh.
enum class DropsAnalysis : uint8_t {
    No,
    Always,       // after every run: the command renumbers faces or edges or builds them anew
    WhenChanged,  // after a run that changed the mesh or read a file (not after a cancelled
                  // dialog, nor a step that only shows an editor)
};

using CommandRun = void (*)(App& app);

struct CommandRow {
    uint16_t id;       // a ControlId or a KeyCommandId
    const char* name;  // the control's label without its trailing spaces, or the key command's
                       // name; shown on the progress bar and in "Cancelled" steps
    CommandRun run;    // nullptr: a setting, which only the controls' readers see
    // The undo step's name ("Undo: NAME"); nullptr for a command that never changes what
    // undo restores (the object, its file and the state of the shape it came from).
    const char* undo_name;
    Reshape reshape;
    DropsAnalysis drops_analysis;
    // The command's passes report progress: the bar shows `name` and Esc stops them. Without
    // it the passes report to nothing and can't be stopped.
    bool reports_progress;
    // Key commands: the virtual key and the modifier bits that must be held with it (others
    // may be). 0 for the control commands, whose keys are the control table's.
    uint16_t key;
    uint32_t modifiers;
    // Key commands: what the command does, for `--help` (nullptr: its name stands).
    const char* help = nullptr;
};

// Every row, in id order: the CONTROL_COUNT control rows, then the key commands.
const CommandRow* command_rows();
size_t command_row_count();
// The row of a command id; nullptr for 0 and for ids that have no row.
const CommandRow* find_command(uint16_t id);
// The key command answering a key with the modifier bits held; nullptr if none.
const CommandRow* find_key_command(uint32_t key, uint32_t modifiers);
