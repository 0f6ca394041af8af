// How passes that run outside the window procedure tell the user what is going on: the
// status line and message boxes. The shell fills it in; tests leave it empty or record.
// Workers never call it: a pass shows its text on the window thread before a fan-out
// and clears it after the join.
#pragma once

#include <cstddef>
#include <functional>

// Characters that fit on the status line (from x = 5 in its 500-pixel bitmap); a longer
// text is cut there.
constexpr size_t STATUS_LINE_CHARS = 61;

struct Feedback {
    std::function<void(const char*)> show_status;  // show one line on the status line
    std::function<void()> clear_status;            // clear_top_strip
    std::function<void(const char*)> message;      // message box with a fixed text

    void status(const char* text) const {
        if (show_status) show_status(text);
    }
    void clear() const {
        if (clear_status) clear_status();
    }
    void message_box(const char* text) const {
        if (message) message(text);
    }
};
