// The "save obj." command.
#pragma once

struct App;

// Writes "object.asc" and "object.3ds" in the current directory, replacing earlier files;
// both are put in place together or not at all, and a failure keeps both old files and
// shows a message with its reason. An object beyond the 3DS limits gets the ASC file only
// and a message saying so. An empty object writes nothing and says so. Text that can't
// be built (out of memory) shows "Memory fail." and writes nothing.
void save_object(App& app);
