// The document: the object and everything it came from, which undo takes back.
#pragma once

#include <cstdint>
#include <string>

#include "mesh/analysis_results.h"
#include "mesh/mesh_object.h"
#include "panel/commands/long_pipe_editor.h"
#include "render/placement.h"
#include "shapes/bezier_surface.h"
#include "shell/object_file.h"
#include "shell/undo_history.h"

struct Document {
    MeshObject object;
    AnalysisResults analysis;         // present only while "Ma Coll Ed" / "Srch Chunk" are on
    ObjectFile object_file;           // the file the object was last read from
    uint64_t object_file_serial = 0;  // the generation of the latest file read
    BezierModel bezier;               // the patch sets of "bezier sr." and their control points
    LongPipe pipe;                    // the curve of "Long pipe" and its samples
    Placement placement;              // of the merged part, from "NextM edit"
    UndoHistory undo;
    // geometry_fingerprint of the object as it was last opened or saved: Esc asks before
    // quitting while the object differs from it.
    uint64_t saved_fingerprint = 0;
    // The file the object was last opened from or saved as (the window title names it);
    // undo leaves it.
    std::string path;
};
