// Esc outside a long pass, and the window manager's close button: ends the program, after
// asking when the object has changes that were not saved.
#pragma once

struct App;

constexpr const char* UNSAVED_CHANGES_QUESTION =
    "The object has changes that were not saved. Quit without saving?";

// Posts the quit message (code 0) at once when nothing is unsaved; otherwise only when
// the backend's question is answered "Quit without saving" (the headless backend does not
// ask and quits).
void quit_command(App& app);
