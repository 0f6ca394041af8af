// The command line: `NAME [FILE]` opens the window, `NAME --headless [--screen WxH]
// [--script FILE] [FILE]` runs without one. Anything else is a usage error (exit code 2).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace platform {

namespace {

// The screen sizes the program can lay out: the panel needs 430 columns beside a view of
// at least a few pixels and the placement editor 500 rows; the per-pixel buffers (16
// bytes per view pixel for the depth layers alone) bound the top.
constexpr int kMinScreenWidth = 640;
constexpr int kMinScreenHeight = 512;
constexpr int kMaxScreenSide = 8192;

const char* program_name(int argc, char** argv) {
    if (argc < 1 || !argv[0] || !*argv[0]) return "polyvu";
    const char* slash = std::strrchr(argv[0], '/');
    return slash ? slash + 1 : argv[0];
}

void print_usage(FILE* to, const char* name) {
    std::fprintf(to, "usage: %s [FILE] | %s --headless [--screen WxH] [--script FILE] [FILE]\n", name, name);
}

// Any run of digits is a side; one beyond every allowed size is held as a value above
// them (so it is reported as out of range, not as malformed).
bool parse_side(const char* text, const char* end, int& value) {
    if (text == end) return false;
    int v = 0;
    for (const char* p = text; p != end; ++p) {
        if (*p < '0' || *p > '9') return false;
        v = v > kMaxScreenSide ? v : v * 10 + (*p - '0');
    }
    value = v;
    return true;
}

bool parse_screen(const char* text, int& width, int& height) {
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    return parse_side(text, x, width) && parse_side(x + 1, x + std::strlen(x), height);
}

}  // namespace

std::optional<LaunchOptions> parse_command_line(int argc, char** argv, int& exit_code) {
    const char* name = program_name(argc, argv);
    LaunchOptions options;
    bool have_screen = false, have_script = false, have_file = false, options_done = false;
    auto fail = [&](const char* what, const char* arg) -> std::optional<LaunchOptions> {
        std::fprintf(stderr, "%s: %s%s%s\n", name, what, arg ? ": " : "", arg ? arg : "");
        print_usage(stderr, name);
        exit_code = 2;
        return std::nullopt;
    };
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        bool is_option = !options_done && arg[0] == '-' && arg[1] != '\0';
        if (!is_option) {
            if (have_file) return fail("more than one file given", arg);
            options.file = arg;
            have_file = true;
        } else if (std::strcmp(arg, "--") == 0) {
            options_done = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            print_usage(stdout, name);
            exit_code = 0;
            return std::nullopt;
        } else if (std::strcmp(arg, "--headless") == 0) {
            if (options.headless) return fail("option given twice", arg);
            options.headless = true;
        } else if (std::strcmp(arg, "--screen") == 0) {
            if (have_screen) return fail("option given twice", arg);
            if (i + 1 >= argc) return fail("--screen needs a size WxH", nullptr);
            const char* size = argv[++i];
            int w = 0, h = 0;
            if (!parse_screen(size, w, h)) return fail("screen size is not WxH", size);
            if (w < kMinScreenWidth || h < kMinScreenHeight || w > kMaxScreenSide || h > kMaxScreenSide) {
                std::fprintf(stderr, "%s: screen size must lie between %dx%d and %dx%d\n", name,
                             kMinScreenWidth, kMinScreenHeight, kMaxScreenSide, kMaxScreenSide);
                return fail("screen size out of range", size);
            }
            options.screen_width = w;
            options.screen_height = h;
            have_screen = true;
        } else if (std::strcmp(arg, "--script") == 0) {
            if (have_script) return fail("option given twice", arg);
            if (i + 1 >= argc || argv[i + 1][0] == '\0') return fail("--script needs a file", nullptr);
            options.script_path = argv[++i];
            have_script = true;
        } else {
            return fail("unknown option", arg);
        }
    }
    if (!options.headless && (have_screen || have_script))
        return fail("--screen and --script need --headless", nullptr);
    exit_code = 0;
    return options;
}

}  // namespace platform
