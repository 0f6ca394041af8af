#include "panel/unsaved_changes.h"

#include "mesh/geometry_fingerprint.h"
#include "shell/app.h"

void mark_object_saved(App& app) { app.doc.saved_fingerprint = geometry_fingerprint(app.doc.object); }

void mark_object_saved(App& app, const std::string& path) {
    mark_object_saved(app);
    app.doc.path = path;
}

bool has_unsaved_changes(const App& app) {
    return geometry_fingerprint(app.doc.object) != app.doc.saved_fingerprint;
}
