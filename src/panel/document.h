// The document: the object and everything it came from, which undo takes back.
#pragma once

#include <cstdint>
#include <string>

#include "mesh/analysis_results.h"
#include "mesh/mesh_object.h"
#include "panel/commands/long_pipe_editor.h"
#include "render/placement.h"
#include "shapes/bezier_surface.h"
#include "panel/object_file.h"
#include "panel/undo/undo_history.h"

// What the unsaved mark compares (panel/unsaved_changes.h), and the fingerprint of the
// geometry that the mark and the shown mesh report look at. The geometry is hashed again
// only after something may have changed it: every change of the vertices or faces (a
// command that reshapes the object, a drag's or command's undo step, undo and redo) adds
// one to `changes`, and a look takes a fresh fingerprint only when `changes` moved since
// the last one.
struct SavedGeometry {
    static constexpr uint64_t NO_LOOK = ~uint64_t(0);
    uint64_t fingerprint = 0;      // geometry_fingerprint as last opened or saved
    uint64_t changes = 0;          // changes noted so far
    uint64_t looked_at = NO_LOOK;  // the value of `changes` when `current` was taken
    uint64_t current = 0;          // geometry_fingerprint then
    uint64_t hashes = 0;           // fingerprints taken: a look without a change takes none
};

struct Document {
    MeshObject object;
    AnalysisResults analysis;         // present only while "Ma Coll Ed" / "Srch Chunk" are on
    ObjectFile object_file;           // the file the object was last read from
    uint64_t object_file_serial = 0;  // the generation of the latest file read
    BezierModel bezier;               // the patch sets of "bezier sr." and their control points
    LongPipe pipe;                    // the curve of "Long pipe" and its samples
    Placement placement;              // of the merged part, from "NextM edit"
    UndoHistory undo;
    // The object as it was last opened or saved: Esc asks before quitting, and the window
    // title is marked, while the object differs from it.
    SavedGeometry saved;
    // The file the object was last opened from or saved as (the window title names it);
    // undo leaves it.
    std::string path;
};
