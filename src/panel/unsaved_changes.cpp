/*
 * Tells whether the geometry differs from the last stored state by comparing fingerprints. A
 * change only raises a counter; the noted look hashes again when that counter has moved past the
 * one of the last look, and otherwise returns the remembered value. Code that changes the geometry
 * must therefore call note_geometry_change, or the title's mark goes stale.
 */
#include "panel/unsaved_changes.h"

#include "mesh/geometry_fingerprint.h"
#include "panel/app.h"

namespace {

// The fingerprint of the geometry now, remembered as the last look.
uint64_t look_at_geometry(App& app) {
    SavedGeometry& saved = app.doc.saved;
    saved.current = geometry_fingerprint(app.doc.object);
    saved.looked_at = saved.changes;
    ++saved.hashes;
    return saved.current;
}

}  // namespace

void mark_object_saved(App& app) { app.doc.saved.fingerprint = look_at_geometry(app); }

void mark_object_saved(App& app, const std::string& path) {
    mark_object_saved(app);
    app.doc.path = path;
}

void note_geometry_change(Document& doc) { ++doc.saved.changes; }

bool has_unsaved_changes(const App& app) {
    return geometry_fingerprint(app.doc.object) != app.doc.saved.fingerprint;
}

uint64_t noted_geometry_fingerprint(App& app) {
    const SavedGeometry& saved = app.doc.saved;
    return saved.looked_at == saved.changes ? saved.current : look_at_geometry(app);
}

bool marks_unsaved_changes(App& app) { return noted_geometry_fingerprint(app) != app.doc.saved.fingerprint; }
