// Whether the object holds changes that were not saved: its geometry compared with the
// fingerprint taken when it was last opened (at start-up or with "N") or saved (Ctrl+S,
// `save PATH`, "save obj.").
#pragma once

struct App;

// The object as it is now counts as stored.
void mark_object_saved(App& app);
// True while the object's vertices or faces differ from what was last opened or saved
// (an undo back to that state makes it false again).
bool has_unsaved_changes(const App& app);
