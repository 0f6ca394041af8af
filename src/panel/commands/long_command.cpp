// Progress and cancel around a command: the passes report to app.progress; the window
// thread draws the bar and turns Esc into a stop request.
#include "panel/commands/long_command.h"

#include "panel/commands/undo_commands.h"
#include "shell/app.h"

void begin_long_command(App& app, const char* name) {
    app.progress_name = name;
    app.progress_percent_shown = -1;
    app.progress.total = 0;
    app.progress.done = 0;
    app.progress.cancel = false;
}

bool end_long_command(App& app, bool own_undo_step) {
    const bool cancelled = app.progress.cancel;
    app.progress.cancel = false;
    app.progress.total = 0;
    if (!cancelled) return false;
    if (own_undo_step) cancel_undo_step(app);
    app.feedback.status("Cancelled");
    app.status_note_shown = true;
    return true;
}
