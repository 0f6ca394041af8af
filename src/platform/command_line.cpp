// The command line: `NAME [FILE]` opens the window, `NAME --headless [--screen WxH]
// [--script FILE] [FILE]` runs without one, and the one-shot forms render a picture,
// make a thumbnail or convert a file without a script. Anything else is a usage error
// (exit code 2).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace platform {

namespace {

// The screen sizes the program can lay out: the panel needs 430 columns beside a view of
// at least a few pixels and the placement editor 500 rows; the per-pixel buffers (16
// bytes per view pixel for the depth layers alone) bound the top.
constexpr int kMinScreenWidth = 640;
constexpr int kMinScreenHeight = 512;
constexpr int kMaxScreenSide = 8192;
// Thumbnails people ask for are 128 to 1024 pixels; 2048 keeps the view buffers small.
constexpr int kMaxThumbnailSize = 2048;
// The models run from 0 to 21, so the count itself is the first number out of range.
constexpr int kDrawModelCount = 22;

// Messages show the part after the last slash; a missing or empty argv[0] falls back to a fixed
// name.
const char* program_name(int argc, char** argv) {
    if (argc < 1 || !argv[0] || !*argv[0]) return "polyvu";
    const char* slash = std::strrchr(argv[0], '/');
    return slash ? slash + 1 : argv[0];
}

// Any run of digits is a number; one beyond `limit` is held as a value above it (so it is
// reported as out of range, not as malformed).
bool parse_count(const char* text, const char* end, int limit, int& value) {
    // No digits at all is malformed, which is what rejects \"x600\" and \"800x\" as screen sizes.
    if (text == end) return false;
    int v = 0;
    for (const char* p = text; p != end; ++p) {
        if (*p < '0' || *p > '9') return false;
        // Once above `limit` the value stops growing, so a long run of digits can't overflow: with
        // limit 2048, \"99999\" reaches 9999 at the fourth digit and stays there. The remaining
        // characters are still checked to be digits.
        v = v > limit ? v : v * 10 + (*p - '0');
    }
    value = v;
    return true;
}

bool parse_screen(const char* text, int& width, int& height) {
    // The text is split at the first x, so in \"800x600x2\" the height part is \"600x2\" and fails
    // at its own x. A capital X doesn't separate.
    const char* x = std::strchr(text, 'x');
    if (!x) return false;
    return parse_count(text, x, kMaxScreenSide, width) &&
           parse_count(x + 1, x + std::strlen(x), kMaxScreenSide, height);
}

// -1 marks a character that is no hex digit; path_from_file_uri relies on it to leave broken
// escapes alone.
int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A file manager may hand a thumbnailer a URI (%u): "file:///path" or
// "file://localhost/path", with %XX escapes. Anything else is a path as it stands.
std::string path_from_file_uri(const std::string& text) {
    std::string rest;
    if (text.rfind("file:///", 0) == 0) {
        rest = text.substr(7);
    } else if (text.rfind("file://localhost/", 0) == 0) {
        rest = text.substr(16);
    } else {
        return text;
    }
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        // Both digits must lie inside the text before they are read. In \"/a%20b\" the digits 2
        // and 0 give 32, a space; a cut-off \"%4\" at the end is kept as it stands.
        const int hi = i + 2 < rest.size() && rest[i] == '%' ? hex_value(rest[i + 1]) : -1;
        const int lo = hi >= 0 ? hex_value(rest[i + 2]) : -1;
        // %00 isn't decoded, since a zero byte would end the path early wherever it is used as a C
        // string.
        if (rest[i] == '%' && hi >= 0 && lo >= 0 && (hi | lo) != 0) {
            path += char(hi * 16 + lo);
            // Skips the two digits; the loop's own step passes the percent sign.
            i += 2;
        } else {
            path += rest[i];
        }
    }
    return path;
}

}  // namespace

std::string usage_text(const char* name) {
    const std::string n = name;
    return "usage: " + n + " [FILE]\n" +                                              //
           "       " + n + " --headless [--screen WxH] [--script FILE] [FILE]\n" +    //
           "       " + n + " --snapshot OUT.png [--screen WxH] [--model N] FILE\n" +  //
           "       " + n + " --thumbnail SIZE IN OUT.png\n" +                         //
           "       " + n + " --convert OUT FILE\n" +                                  //
           "       " + n + " --help | --version\n";
}

// The ranges here are written out by hand and repeat the constants above, as do some messages in
// parse_command_line; a changed limit has to be changed in each place.
std::string options_help_text() {
    return "  FILE                 the object file to open (without it an open-file dialog asks)\n"
           "  --headless           run without a window, driven by a script (below)\n"
           "  --screen WxH         the screen size the program lays out, 640x512 to 8192x8192\n"
           "                       (default 1280x1024 headless, the display's usable area in\n"
           "                       the window)\n"
           "  --script FILE        the script of a headless run, - for standard input; without\n"
           "                       one a single frame is rendered\n"
           "  --snapshot OUT.png   render FILE once without a window and write the whole window\n"
           "                       image as PNG\n"
           "  --model N            the draw model of --snapshot, 0 to 21 (as \"dr. model\")\n"
           "  --thumbnail SIZE IN OUT.png\n"
           "                       a picture of IN at most SIZE pixels on its long side (1 to\n"
           "                       2048), the object framed to fill it; a file that can't be\n"
           "                       read gives exit code 1 and no OUT.png\n"
           "  --convert OUT FILE   read FILE and save it as Ctrl+S does, in the format OUT's\n"
           "                       extension names (.stl, .ply, .obj); exit code 0 or 1\n"
           "  --help               this text\n"
           "  --version            the program's name and version\n";
}

// Walks the arguments once, filling `options`, and checks which options go together after the
// walk, so their order doesn't matter. An error prints its message and the usage text, sets
// exit_code to 2 and returns nothing. Help and version return at once, leaving later arguments
// unread.
std::optional<LaunchOptions> parse_command_line(int argc, char** argv, int& exit_code) {
    const char* name = program_name(argc, argv);
    LaunchOptions options;
    bool have_screen = false, have_script = false, have_file = false, have_model = false,
         options_done = false;
    bool have_mode = false;
    auto fail = [&](const char* what, const char* arg) -> std::optional<LaunchOptions> {
        // With a null `arg` the colon and the argument are left out. The empty result lets callers
        // write `return fail(...)` directly.
        std::fprintf(stderr, "%s: %s%s%s\n", name, what, arg ? ": " : "", arg ? arg : "");
        std::fputs(usage_text(name).c_str(), stderr);
        exit_code = 2;
        return std::nullopt;
    };
    // The options that choose a run other than the window's; only one of them.
    auto choose_mode = [&](RunMode mode) {
        // A second mode is refused without touching the first, so the caller can still report the
        // conflict.
        if (have_mode) return false;
        have_mode = true;
        options.mode = mode;
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // A lone \"-\" counts as a file name, and after \"--\" so does anything that starts with a
        // dash.
        bool is_option = !options_done && arg[0] == '-' && arg[1] != '\0';
        if (!is_option) {
            if (have_file) return fail("more than one file given", arg);
            options.file = arg;
            have_file = true;
        } else if (std::strcmp(arg, "--") == 0) {
            options_done = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            options.mode = RunMode::Help;
            exit_code = 0;
            return options;
        } else if (std::strcmp(arg, "--version") == 0) {
            options.mode = RunMode::Version;
            exit_code = 0;
            return options;
        } else if (std::strcmp(arg, "--headless") == 0) {
            // Tested before choose_mode, which would also refuse a repeated --headless but
            // couldn't tell it from a clash with another mode.
            if (options.mode == RunMode::Headless) return fail("option given twice", arg);
            if (!choose_mode(RunMode::Headless))
                return fail("--headless can't go with", "--snapshot, --thumbnail or --convert");
        } else if (std::strcmp(arg, "--snapshot") == 0 || std::strcmp(arg, "--convert") == 0) {
            // Only two words reach this branch, and the first letter after the dashes tells them
            // apart.
            const bool snapshot = arg[2] == 's';
            if (!choose_mode(snapshot ? RunMode::Snapshot : RunMode::Convert))
                return fail("only one of --headless, --snapshot, --thumbnail, --convert", arg);
            // Only a missing or empty name is refused: the next argument is taken as the output
            // file even if it starts with a dash.
            if (i + 1 >= argc || argv[i + 1][0] == '\0')
                return fail(
                    snapshot ? "--snapshot needs the PNG file to write" : "--convert needs the file to write",
                    nullptr);
            options.output_path = argv[++i];
        } else if (std::strcmp(arg, "--thumbnail") == 0) {
            if (!choose_mode(RunMode::Thumbnail))
                return fail("only one of --headless, --snapshot, --thumbnail, --convert", arg);
            // Three arguments must follow: with --thumbnail at index 1, argc has to be at least 5.
            // This makes the reads of argv below valid.
            if (i + 3 >= argc) return fail("--thumbnail needs SIZE IN OUT", nullptr);
            const char* size = argv[++i];
            int n = 0;
            if (!parse_count(size, size + std::strlen(size), kMaxThumbnailSize, n) || n < 1 ||
                n > kMaxThumbnailSize)
                return fail("thumbnail size must be a number from 1 to 2048", size);
            options.thumbnail_size = n;
            // i now stands on SIZE, so IN and OUT are the next two.
            if (argv[i + 1][0] == '\0' || argv[i + 2][0] == '\0')
                return fail("--thumbnail needs SIZE IN OUT", nullptr);
            // Only IN is decoded from a URI; a plain FILE argument is taken unchanged.
            options.file = path_from_file_uri(argv[++i]);
            options.output_path = argv[++i];
            // IN takes the place of FILE, so a FILE before it is refused here and one after it by
            // the test at the top of the loop.
            if (have_file) return fail("more than one file given", options.file.c_str());
            have_file = true;
        } else if (std::strcmp(arg, "--model") == 0) {
            if (have_model) return fail("option given twice", arg);
            if (i + 1 >= argc) return fail("--model needs a number 0 to 21", nullptr);
            const char* number = argv[++i];
            int n = 0;
            // parse_count lets 22 through because it only separates numbers from other text; the
            // second test refuses it.
            if (!parse_count(number, number + std::strlen(number), kDrawModelCount, n) ||
                n >= kDrawModelCount)
                return fail("the draw model must be a number from 0 to 21", number);
            options.draw_model = n;
            have_model = true;
        } else if (std::strcmp(arg, "--screen") == 0) {
            if (have_screen) return fail("option given twice", arg);
            if (i + 1 >= argc) return fail("--screen needs a size WxH", nullptr);
            const char* size = argv[++i];
            int w = 0, h = 0;
            // Malformed and out of range are separate errors: \"800\" has no x and fails here,
            // while \"99999x600\" parses with a width held at 9999 and fails the range test below.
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
    // The mode is final only now: in `--screen 800x600 --headless` the size comes before the mode
    // that permits it.
    const RunMode mode = options.mode;
    if (have_screen && mode != RunMode::Headless && mode != RunMode::Snapshot)
        return fail("--screen needs --headless or --snapshot", nullptr);
    if (have_script && mode != RunMode::Headless) return fail("--script needs --headless", nullptr);
    if (have_model && mode != RunMode::Snapshot) return fail("--model needs --snapshot", nullptr);
    // --thumbnail has set its file by this point, and the window and headless runs may start
    // without one.
    if ((mode == RunMode::Snapshot || mode == RunMode::Convert) && !have_file)
        return fail(mode == RunMode::Snapshot ? "--snapshot needs the object FILE"
                                              : "--convert needs the object FILE",
                    nullptr);
    // Snapshot, thumbnail and convert runs count as headless too, not just --headless itself.
    options.headless = mode != RunMode::Window;
    exit_code = 0;
    return options;
}

}  // namespace platform
