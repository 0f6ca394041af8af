// Filling the current object from a file: the start-up load, the rebuild from the kept
// file, and the "N" (replace) and "M" (merge) loads.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

struct App;

// The filter list of every object open dialog: 3ds, asc, all files; first selected.
std::vector<platform::FileFilter> object_file_filters();

// The start-up load: asks for a file (proposal app.object_dialog_path). Cancel: false.
// A file that can't be read: "Not an 3d object file or read error." in a message box,
// false. Otherwise keeps the bytes as app.object_file (is_3ds when they start with
// 0x4D 0x4D), asks for a repaint and returns true. The caller ends the program (code 0)
// on false.
bool load_first_object(App& app);

// Builds the current object from app.object_file with the 3DS or the ASC passes: counts,
// full allocation of the object arrays, read. The caller has released the previous
// arrays. When the geometry blocks can't be obtained the object is left empty (counts 0).
// merged_vertex_count is left to the caller.
void build_object_from_file(App& app);

struct LoadResult {
    bool loaded;
    uint32_t vertices;  // read from the file
    uint32_t faces;
};
enum class LoadMode { Replace, Merge };

// Keys "N" (Replace) and "M" (Merge): asks for an object file and builds new geometry
// blocks: for Merge the current object first, fitted into the unit box, then the file's
// object, fitted on its own, its indices moved past the old vertices. A file passing the
// 3DS header test reads as 3DS, any other as ASC. The derived arrays are obtained anew for
// the new counts, and the file becomes app.object_file with its format. Cancel, a failed
// read or a block that can't be obtained: nothing loaded, no message. A file that is
// neither a 3DS nor an ASC with a vertex: nothing loaded and "Not an 3d object file or
// read error." shown. Whenever nothing is loaded the object and app.object_file are
// unchanged. After a load the caller sets merged_vertex_count, prepares the object and
// releases the analysis arrays.
LoadResult load_object_file(App& app, LoadMode mode);

// The whole key command: load_object_file and, when it loaded, merged_vertex_count (the
// file's vertices after a merge, 0 after a replace), preparation with a new edge table,
// and the chunk and collided-edge results released with their controls switched off.
void replace_or_merge_object(App& app, LoadMode mode);
