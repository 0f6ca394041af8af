#include "shell/run_program.h"

#include <cstdio>
#include <memory>
#include <new>

#include "platform/platform.h"
#include "shell/app.h"
#include "shell/frame_loop.h"

namespace {

int run(int argc, char** argv, std::unique_ptr<platform::Backend>& backend) {
    int exit_code = 0;
    std::optional<platform::LaunchOptions> options = platform::parse_command_line(argc, argv, exit_code);
    if (!options) return exit_code;
    backend = options->headless ? platform::make_headless_backend(*options, exit_code)
                                : platform::make_window_backend(*options, exit_code);
    if (!backend) return exit_code;

    auto app = std::make_unique<App>();
    app->backend = backend.get();
    app->title = POLYVU_TITLE;
    if (!start_up(*app, exit_code)) {
        shut_down(*app);
        return exit_code;
    }
    while (run_turn(*app, exit_code)) {}
    shut_down(*app);
    return exit_code;
}

}  // namespace

int run_program(int argc, char** argv) {
    // The start-up and the commands report their own allocation failures; this catches
    // what is left (the backend's own set-up), so that no failure ends in an abort.
    std::unique_ptr<platform::Backend> backend;
    try {
        return run(argc, argv, backend);
    } catch (const std::bad_alloc&) {
        if (backend) {
            backend->message_box("Memory fail.");
        } else {
            std::fputs("Memory fail.\n", stderr);
        }
        return 1;
    }
}
