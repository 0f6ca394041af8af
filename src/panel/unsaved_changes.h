// Whether the object holds changes that were not saved: its geometry compared with the
// fingerprint taken when it was last opened (at start-up or with "N") or saved (Ctrl+S,
// `save PATH`, "save obj.").
#pragma once

#include <string>

struct App;

// The object as it is now counts as stored.
void mark_object_saved(App& app);
// The same, and the object's file (the window title's name) is now `path`.
void mark_object_saved(App& app, const std::string& path);
// True while the object's vertices or faces differ from what was last opened or saved
// (an undo back to that state makes it false again).
bool has_unsaved_changes(const App& app);
