/*
 * Builds the title from the document's path and unsaved state, and passes it to the window only
 * when the text has changed.
 */
#include "panel/window_title.h"

#include "panel/unsaved_changes.h"
#include "panel/app.h"

std::string window_title(App& app) {
    const std::string& path = app.doc.path;
    if (path.empty()) return app.title;
    const size_t slash = path.find_last_of('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return (marks_unsaved_changes(app) ? "*" : "") + name + " - " + app.title;
}

void refresh_window_title(App& app) {
    // Tested before the title is built, so a run without a window doesn't hash the geometry for
    // it.
    if (!app.backend->interactive()) return;
    std::string title = window_title(app);
    if (title == app.ui.window_title) return;
    app.ui.window_title = std::move(title);
    app.backend->set_title(app.ui.window_title.c_str());
}
