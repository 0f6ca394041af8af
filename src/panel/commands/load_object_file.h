// Filling the current object from a file: the start-up load, the rebuild from the kept
// file, and the "N" (replace) and "M" (merge) loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

struct App;

// The filter list of every object open dialog: all object files (first selected), then
// 3ds, asc, STL, PLY, OBJ, glTF, and all files.
std::vector<platform::FileFilter> object_file_filters();

// The start-up load: asks for a file (proposal app.ui.object_dialog_path). Cancel: false.
// A file that can't be read: "Not an 3d object file or read error." in a message box,
// false. The format is chosen by content and extension (detect_mesh_format); a 3DS or
// ASC file is told apart by its first bytes (3DS when it starts with 0x4D 0x4D, ASC otherwise). A file
// that its reader refuses, that is cut short or that gives no face shows why in a message
// box ("Not an 3d object file or read error. PLY: the face list ends after 312 of 960
// faces."); a 3DS or ASC file then goes on with what it gave (the empty object when
// nothing), a file of the other formats gives false. Otherwise the bytes, their format,
// folder and mesh become app.doc.object_file, a repaint is asked for, `note` receives what the
// file left out ("Opened NAME: 12 faces left out (...)", or "") and the result is true.
// The caller ends the program (code 0) on false, and shows the note once the object is
// prepared (show_load_note).
bool load_first_object(App& app, std::string& note);

// The note of a load on the status line, kept there until the next key or click; nothing
// for an empty note.
void show_load_note(App& app, const std::string& note);

// Builds the current object from app.doc.object_file in its format (the mesh the start-up
// load read, when it is there): full allocation of the object arrays, then the vertices
// and faces. The caller has released the previous arrays. When the geometry blocks can't
// be obtained the object is left empty (counts 0); a kept file that no longer reads (a
// glTF buffer file gone) shows why and leaves it empty too. merged_vertex_count is left
// to the caller.
void build_object_from_file(App& app);

struct LoadResult {
    bool loaded;
    uint32_t vertices;  // read from the file
    uint32_t faces;
    std::string note;  // what the file left out, for the status line ("" when nothing)
};
enum class LoadMode { Replace, Merge };

// Keys "N" (Replace) and "M" (Merge): asks for an object file and builds new geometry
// blocks: for Merge the current object first, fitted into the unit box, then the file's
// object, fitted on its own, its indices moved past the old vertices. A file passing the
// 3DS header test reads as 3DS; of the others, a file of an interchange format (by content
// and extension) reads as that format, any other as ASC. The derived arrays are obtained
// anew for the new counts, and the file becomes app.doc.object_file with its format and
// folder. Cancel, a failed read or a block that can't be obtained: nothing loaded, no
// message. A file that its reader refuses: nothing loaded and the reader's reason shown;
// one cut short or without a face: nothing loaded and "Not an 3d object file or read
// error." shown with the reason. Whenever nothing is loaded the object and
// app.doc.object_file are unchanged. A file loaded with faces left out gives the note that
// says so. After a load the caller sets merged_vertex_count, prepares the object, shows
// the note and releases the analysis arrays.
LoadResult load_object_file(App& app, LoadMode mode);

// The whole key command: load_object_file and, when it loaded, merged_vertex_count (the
// file's vertices after a merge, 0 after a replace), preparation with a new edge table
// and the load's note. (The command table drops the analysis results when the mesh changed.)
void replace_or_merge_object(App& app, LoadMode mode);
// Keys N and M.
void replace_object_command(App& app);
void merge_object_command(App& app);
