/*
 * Posts the quit message, with the backend's question asked first only when changes are unsaved.
 */
#include "panel/commands/quit_command.h"

#include "panel/unsaved_changes.h"
#include "panel/app.h"

void quit_command(App& app) {
    if (has_unsaved_changes(app) && !app.backend->confirm_quit_without_saving(UNSAVED_CHANGES_QUESTION))
        return;
    app.backend->post_quit(0);
}
