#include "shell/run_program.h"

#include <memory>

#include "platform/platform.h"
#include "shell/app.h"
#include "shell/frame_loop.h"

int run_program(int argc, char** argv) {
    int exit_code = 0;
    std::optional<platform::LaunchOptions> options = platform::parse_command_line(argc, argv, exit_code);
    if (!options) return exit_code;
    std::unique_ptr<platform::Backend> backend = options->headless
                                                     ? platform::make_headless_backend(*options, exit_code)
                                                     : platform::make_window_backend(*options, exit_code);
    if (!backend) return exit_code;

    auto app = std::make_unique<App>();
    app->backend = backend.get();
    app->title = POLYVU_TITLE;
    if (!start_up(*app, exit_code)) {
        shut_down(*app);
        return exit_code;
    }
    while (run_turn(*app, exit_code)) {
    }
    shut_down(*app);
    return exit_code;
}
