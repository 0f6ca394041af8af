/*
 * Turns a command line into one run of the program and its exit code. Help and version texts are
 * printed before a backend exists; the other modes make a headless or a window backend, lend it to
 * the App and then either do a one-shot run or start up and take turns until run_turn returns
 * false. Both ways end in shut_down. The caller's frame owns the backend, so it outlives the App
 * and can still show a message after a failed allocation.
 */
#include "shell/run_program.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "panel/help_text.h"
#include "platform/headless_script.h"
#include "platform/platform.h"
#include "panel/app.h"
#include "shell/frame_loop.h"
#include "shell/one_shot_runs.h"

namespace {

const char* program_name(int argc, char** argv) {
    // argv[0] can be absent or empty, hence the fixed name; otherwise the directories are cut off:
    // "/usr/bin/polyvu" gives "polyvu".
    if (argc < 1 || !argv[0] || !*argv[0]) return "polyvu";
    const char* slash = std::strrchr(argv[0], '/');
    return slash ? slash + 1 : argv[0];
}

void print_help(const char* name) {
    const std::string text =
        platform::usage_text(name) + "\n" + POLYVU_TITLE +
        ": an interactive CPU-only 3D renderer and mesh workbench. It opens 3DS, ASC, STL,\n"
        "PLY, OBJ and glTF/GLB files and saves STL, PLY and OBJ.\n\n"
        "Options:\n" +
        platform::options_help_text() +
        "\nScript commands (--headless --script FILE, one a line; - reads standard input):\n" +
        platform::script_commands_help_text() + "\n" + keys_and_mouse_help_text(make_control_table());
    std::fputs(text.c_str(), stdout);
}

int run(int argc, char** argv, std::unique_ptr<platform::Backend>& backend) {
    int exit_code = 0;
    std::optional<platform::LaunchOptions> options = platform::parse_command_line(argc, argv, exit_code);
    if (!options) return exit_code;
    using platform::RunMode;
    if (options->mode == RunMode::Help) {
        print_help(program_name(argc, argv));
        return 0;
    }
    if (options->mode == RunMode::Version) {
        std::printf("%s (%s) %s\n", program_name(argc, argv), POLYVU_TITLE, POLYVU_VERSION);
        return 0;
    }
    // Has to come before the backend is made, which takes its screen size from these options.
    if (options->mode == RunMode::Thumbnail)
        thumbnail_screen(options->thumbnail_size, options->screen_width, options->screen_height);
    backend = options->headless ? platform::make_headless_backend(*options, exit_code)
                                : platform::make_window_backend(*options, exit_code);
    if (!backend) return exit_code;

    auto app = std::make_unique<App>();
    app->backend = backend.get();
    app->title = POLYVU_TITLE;
    switch (options->mode) {
    case RunMode::Snapshot: exit_code = run_snapshot(*app, *options); break;
    case RunMode::Thumbnail: exit_code = run_thumbnail(*app, *options); break;
    case RunMode::Convert: exit_code = run_convert(*app, *options); break;
    default:
        // A failed start-up skips the turns but still passes through shut_down, and exit_code
        // stays as start_up left it.
        if (!start_up(*app, exit_code)) break;
        while (run_turn(*app, exit_code)) {}
        break;
    }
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
        // Still null when the allocation failed while the backend was being made: then standard
        // error is the only way out.
        if (backend) {
            backend->message_box("Memory fail.");
        } else {
            std::fputs("Memory fail.\n", stderr);
        }
        return 1;
    }
}
