// The window title: the name of the object's file, marked while the object has changes
// that were not saved, then the program's title ("*torus.3ds - Ortavia SSE2").
#pragma once

#include <string>

struct App;

// The title for the present state: "NAME - TITLE", "*NAME - TITLE" with unsaved changes,
// the program's title alone before a file was opened. NAME is the file's last path part.
// The mark hashes the geometry only after a change was noted (marks_unsaved_changes).
std::string window_title(App& app);

// Gives the window the title of the present state when it differs from the one it has;
// nothing headless. Cheap enough to run after every message.
void refresh_window_title(App& app);
