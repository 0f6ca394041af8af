// "Save as" (Ctrl+S, and `save PATH` in scripts): the object in the interchange format
// its file name asks for.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

struct App;

// The save dialog's filter list: STL, PLY, OBJ.
std::vector<platform::FileFilter> save_file_filters();
// The same with the type of the proposal's extension first (the one a dialog selects).
std::vector<platform::FileFilter> save_file_filters_for(const std::string& proposal);
// The save dialog's proposal for the object's file: the same folder and name, with its
// extension when it is a type saved here, else ".stl" ("/m/torus.3ds" -> "/m/torus.stl").
// "" for no file.
std::string save_proposal(const std::string& document_path);
// `path` with the extension of `pattern` ("*.ply") added when its last part has none.
std::string with_default_extension(const std::string& path, const char* pattern);

// Asks for a file name, proposing the object's file (save_proposal; the last name given
// when the object has no file) and writes the object's vertices
// and faces (object space, as prepared) to it: binary STL for .stl, binary little-endian
// PLY for .ply, OBJ text for .obj (any case). The file is written beside its name and put
// in place only when complete, so a failed save keeps an old file. Cancel: nothing.
// Every outcome is said: the saved name on the status line, and a message box for an
// empty object, a name of another kind, memory or the reason the write failed.
void save_object_as(App& app);
// The same without the dialog, to `path`; true when the file was written.
bool save_object_to(App& app, const std::string& path);
