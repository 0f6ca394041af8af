// Whether the object holds changes that were not saved: its geometry compared with the
// fingerprint taken when it was last opened (at start-up or with "N") or saved (Ctrl+S,
// `save PATH`, "save obj.").
#pragma once

#include <cstdint>
#include <string>

struct App;
struct Document;

// The object as it is now counts as stored.
void mark_object_saved(App& app);
// The same, and the object's file (the window title's name) is now `path`.
void mark_object_saved(App& app, const std::string& path);

// The vertices or faces may have changed: the next look at them hashes them again.
void note_geometry_change(Document& doc);
// geometry_fingerprint of the object, taken again only when a change was noted since the
// last look: cheap enough for every message.
uint64_t noted_geometry_fingerprint(App& app);

// True while the object's vertices or faces differ from what was last opened or saved
// (an undo back to that state makes it false again). Hashes the geometry every time: the
// question before quitting rests on nothing but the object itself.
bool has_unsaved_changes(const App& app);
// The same for the window title's mark, cheap enough for every message: the geometry is
// hashed only when a change was noted since the last look.
bool marks_unsaved_changes(App& app);
