// The closing line of a repair or analysis pass.
#include "panel/commands/pass_report.h"

#include "panel/app.h"

void report_pass(App& app, const std::string& text) {
    app.ui.feedback.status(text.c_str());
    app.ui.status_note_shown = true;
}

std::string count_of(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}
