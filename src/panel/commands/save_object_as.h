// "Save as" (Ctrl+S, and `save PATH` in scripts): the object in the interchange format
// its file name asks for.
#pragma once

#include <string>
#include <vector>

#include "platform/platform.h"

struct App;

// The save dialog's filter list: STL, PLY, OBJ.
std::vector<platform::FileFilter> save_file_filters();

// Asks for a file name (proposal app.ui.save_dialog_path) and writes the object's vertices
// and faces (object space, as prepared) to it: binary STL for .stl, binary little-endian
// PLY for .ply, OBJ text for .obj (any case). The file is written beside its name and put
// in place only when complete, so a failed save keeps an old file. Cancel: nothing.
// Every outcome is said: the saved name on the status line, and a message box for an
// empty object, a name of another kind, memory or the reason the write failed.
void save_object_as(App& app);
// The same without the dialog, to `path`; true when the file was written.
bool save_object_to(App& app, const std::string& path);
