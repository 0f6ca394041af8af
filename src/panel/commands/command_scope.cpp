// Undo step, progress and cancel around a command: the passes report to app.ui.progress; the
// window thread draws the bar and turns Esc into a stop request.
#include "panel/commands/command_scope.h"

#include "panel/commands/undo_commands.h"
#include "panel/app.h"

// Brackets one command run with an optional undo step and an optional progress bar, both kept in
// the shared state of app.ui. The constructor opens the step and clears the counters, close()
// keeps or cancels the step according to the stop request, and the destructor cancels it when
// close() never ran.
CommandScope::CommandScope(App& app, const char* progress_name, const char* undo_name, uint16_t stepped)
    : app_(app), own_step_(undo_name != nullptr), progress_(progress_name != nullptr) {
    if (own_step_) begin_undo_step(app, undo_name, stepped);
    app.ui.progress.total = 0;
    app.ui.progress.done = 0;
    app.ui.progress.cancel = false;
    if (progress_) {
        app.ui.progress_name = progress_name;
        app.ui.progress_percent_shown = -1;
    } else {
        // With the channel null the passes have nowhere to report, until end_progress() puts it
        // back.
        set_aside_ = app.ui.feedback.progress;
        app.ui.feedback.progress = nullptr;
    }
}

void CommandScope::end_progress() {
    if (!progress_) app_.ui.feedback.progress = set_aside_;
    app_.ui.progress.cancel = false;
    app_.ui.progress.total = 0;
}

bool CommandScope::close() {
    closed_ = true;
    // Read before end_progress(), which clears the flag.
    const bool cancelled = app_.ui.progress.cancel;
    end_progress();
    if (cancelled) {
        if (own_step_) cancel_undo_step(app_);
        app_.ui.feedback.status("Cancelled");
        app_.ui.status_note_shown = true;
    } else if (own_step_) {
        end_undo_step(app_);
    }
    if (own_step_) resume_drag_step(app_);
    return cancelled;
}

CommandScope::~CommandScope() {
    if (closed_) return;
    end_progress();
    if (own_step_) cancel_undo_step(app_);
}
