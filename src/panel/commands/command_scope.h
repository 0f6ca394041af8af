// The frame of one command run: its undo step, its progress bar and what Esc during it
// does. Every caller that runs a command (the dispatch of the command table, the start-up
// load) opens one scope around it.
#pragma once

#include <cstdint>

struct App;
struct ProgressChannel;

class CommandScope {
public:
    // Opens the undo step `undo_name` (nullptr: none; a step still pending is ended first,
    // and `stepped` is the control the input has just stepped, whose value the snapshot
    // keeps from before) and the progress bar `progress_name` (nullptr: the command's
    // passes report to nothing and can't be stopped).
    CommandScope(App& app, const char* progress_name, const char* undo_name, uint16_t stepped = 0);
    // The end of the command. True when the user pressed Esc during one of its passes: the
    // object is put back exactly as it was (the scope's own step restored and dropped),
    // and the status line says "Cancelled". Otherwise the scope's step is kept when the
    // command changed anything. A scope without a step of its own leaves a pending step
    // alone: it belongs to a drag still under way, whose release must still be recorded.
    // After its own step, the step of a drag that goes on opens again.
    bool close();
    // A scope left without close() (the program ends, as after a stopped start-up load)
    // ends quietly: no stop is left asked for and its own step is dropped unkept.
    ~CommandScope();

    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    void end_progress();

    App& app_;
    bool own_step_;
    bool closed_ = false;
    // The channel of the window, set aside while a command without progress runs.
    ProgressChannel* set_aside_ = nullptr;
    bool progress_;
};
