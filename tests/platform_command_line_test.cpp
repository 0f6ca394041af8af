/*
 * Feeds argument lists to the command line parser and checks the options, run mode and exit code
 * that come back. Most tests go through one helper, which turns strings into an argv array,
 * silences the parser's output and returns the result with the exit code. The tests that look at
 * the error text build argv by hand and capture stderr themselves. A usage error shows as an empty
 * result with exit code 2, while a good command line gives options.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace {

// The exit code starts at -1, a value that no test expects, so a 0 or 2 found later was set by the
// parser.
struct Parsed {
    std::optional<platform::LaunchOptions> options;
    int exit_code = -1;
};

// Takes the list by value because the parser needs writable char pointers into strings that
// outlive the call.
Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "/usr/bin/polyvu_sse2");
    std::vector<char*> argv;
    // Pointers are taken only after the program name is inserted, since the insertion moves the
    // strings. From here on args must not change.
    for (std::string& a : args) argv.push_back(&a[0]);
    // Ends the array with a null pointer as main's argv does. It isn't part of the count passed,
    // which comes from args.
    argv.push_back(nullptr);
    Parsed p;
    // Both streams are captured to keep usage and help text out of the test log. Each capture has
    // to be ended before the next one starts, as googletest allows one per stream at a time.
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    p.options = platform::parse_command_line(int(args.size()), argv.data(), p.exit_code);
    testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    return p;
}

}  // namespace

TEST(CommandLine, WindowModeTakesAnOptionalFile) {
    Parsed none = parse({});
    ASSERT_TRUE(none.options);
    EXPECT_FALSE(none.options->headless);
    EXPECT_EQ(none.options->file, "");
    EXPECT_EQ(none.exit_code, 0);

    Parsed file = parse({"model.3ds"});
    ASSERT_TRUE(file.options);
    EXPECT_FALSE(file.options->headless);
    EXPECT_EQ(file.options->file, "model.3ds");
}

TEST(CommandLine, HeadlessWithEveryOptionInAnyOrder) {
    // The lone dash is the script option's value and not an option itself, and the name with a
    // space stays one argument.
    Parsed p = parse({"--script", "-", "a b.asc", "--headless", "--screen", "1024x768"});
    ASSERT_TRUE(p.options);
    EXPECT_TRUE(p.options->headless);
    EXPECT_EQ(p.options->script_path, "-");
    EXPECT_EQ(p.options->file, "a b.asc");
    EXPECT_EQ(p.options->screen_width, 1024);
    EXPECT_EQ(p.options->screen_height, 768);

    Parsed defaults = parse({"--headless"});
    ASSERT_TRUE(defaults.options);
    EXPECT_EQ(defaults.options->screen_width, 1280);
    EXPECT_EQ(defaults.options->screen_height, 1024);
    EXPECT_EQ(defaults.options->script_path, "");

    // After the bare double dash, a name that starts with dashes counts as a file.
    Parsed dashed = parse({"--headless", "--", "--odd-name.3ds"});
    ASSERT_TRUE(dashed.options);
    EXPECT_EQ(dashed.options->file, "--odd-name.3ds");
}

TEST(CommandLine, BadUsageGivesExitCodeTwo) {
    // The groups are: an unknown option, too many files, missing values, malformed or out of range
    // sizes, repeated options, options without the mode they belong to, and modes that don't go
    // together.
    const std::vector<std::vector<std::string>> bad = {
        {"--bogus"},
        {"a.3ds", "b.3ds"},
        {"--headless", "--screen"},
        {"--headless", "--screen", "1024"},
        {"--headless", "--screen", "1024x"},
        {"--headless", "--screen", "x768"},
        {"--headless", "--screen", "-1024x768"},
        {"--headless", "--screen", "100x100"},
        {"--headless", "--screen", "99999x768"},
        {"--headless", "--script"},
        {"--headless", "--headless"},
        {"--headless", "--script", "a", "--script", "b"},
        {"--screen", "1024x768"},
        {"--script", "s.txt"},
        {"--snapshot"},
        {"--snapshot", "a.png"},
        {"--snapshot", "a.png", "--model", "22", "f.stl"},
        {"--snapshot", "a.png", "--model", "x", "f.stl"},
        {"--model", "3", "f.stl"},
        {"--headless", "--snapshot", "a.png", "f.stl"},
        {"--snapshot", "a.png", "--script", "s", "f.stl"},
        {"--thumbnail", "64", "in.stl"},
        {"--thumbnail", "0", "in.stl", "out.png"},
        {"--thumbnail", "4096", "in.stl", "out.png"},
        {"--thumbnail", "64", "in.stl", "out.png", "extra.stl"},
        {"--thumbnail", "64", "in.stl", "out.png", "--screen", "1024x768"},
        {"--convert", "out.stl"},
        {"--convert", "out.stl", "in.ply", "--thumbnail", "64", "a", "b"},
    };
    for (const auto& args : bad) {
        Parsed p = parse(args);
        EXPECT_FALSE(p.options) << args[0];
        EXPECT_EQ(p.exit_code, 2) << args[0];
    }
}

TEST(CommandLine, UsageErrorNamesTheUsage) {
    std::string a0 = "polyvu_sse2", a1 = "--bogus";
    // The parser takes char* and not const char*, so the arguments live in strings and not in
    // literals.
    char* argv[] = {&a0[0], &a1[0], nullptr};
    int code = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(platform::parse_command_line(2, argv, code));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.find("usage: polyvu_sse2"), std::string::npos) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}

TEST(CommandLine, ScreenSidesOfManyDigitsAreOutOfRangeNotMalformed) {
    std::string a0 = "polyvu_sse2", a1 = "--headless", a2 = "--screen";
    // The 20-digit side doesn't fit in 64 bits and must still be reported as too large, not as
    // malformed. 9000 has only four digits, so the limit goes by value and not by length. Each
    // size is a copy, which makes it writable for argv.
    for (std::string size : {"99999x768", "123456x768", "1024x99999999999999999999", "9000x768"}) {
        char* argv[] = {&a0[0], &a1[0], &a2[0], &size[0], nullptr};
        int code = 0;
        testing::internal::CaptureStderr();
        EXPECT_FALSE(platform::parse_command_line(4, argv, code));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(code, 2) << size;
        EXPECT_NE(err.find("out of range"), std::string::npos) << size << ": " << err;
        EXPECT_EQ(err.find("not WxH"), std::string::npos) << size << ": " << err;
    }
}

TEST(CommandLine, OneShotRunsTakeTheirFilesAndOptions) {
    Parsed snap = parse({"--model", "2", "--snapshot", "out.png", "--screen", "1024x768", "in.stl"});
    ASSERT_TRUE(snap.options);
    EXPECT_EQ(snap.options->mode, platform::RunMode::Snapshot);
    // Snapshot mode turns headless on by itself. Giving --headless along with it is bad usage, as
    // the list of bad cases shows.
    EXPECT_TRUE(snap.options->headless);
    EXPECT_EQ(snap.options->output_path, "out.png");
    EXPECT_EQ(snap.options->file, "in.stl");
    EXPECT_EQ(snap.options->draw_model, 2);
    EXPECT_EQ(snap.options->screen_width, 1024);

    // Here the option's value is the size, and the input and output follow as plain arguments.
    // Snapshot and convert take the output as the option's value instead.
    Parsed thumb = parse({"--thumbnail", "128", "in put.ply", "out.png"});
    ASSERT_TRUE(thumb.options);
    EXPECT_EQ(thumb.options->mode, platform::RunMode::Thumbnail);
    EXPECT_EQ(thumb.options->thumbnail_size, 128);
    EXPECT_EQ(thumb.options->file, "in put.ply");
    EXPECT_EQ(thumb.options->output_path, "out.png");

    // A file manager's URI for the input.
    Parsed uri = parse({"--thumbnail", "128", "file:///tmp/my%20model.ply", "out.png"});
    ASSERT_TRUE(uri.options);
    EXPECT_EQ(uri.options->file, "/tmp/my model.ply");

    Parsed convert = parse({"--convert", "out.obj", "in.3ds"});
    ASSERT_TRUE(convert.options);
    EXPECT_EQ(convert.options->mode, platform::RunMode::Convert);
    EXPECT_EQ(convert.options->output_path, "out.obj");
    EXPECT_EQ(convert.options->file, "in.3ds");

    for (const char* a : {"--help", "--version"}) {
        // Help and version win over the unknown option that follows, so the result has options and
        // exit code 0 instead of 2.
        Parsed p = parse({a, "--bogus"});
        ASSERT_TRUE(p.options) << a;
        // Index 2 is the first letter after the two dashes: h for help, v for version.
        EXPECT_EQ(p.options->mode, a[2] == 'h' ? platform::RunMode::Help : platform::RunMode::Version);
        EXPECT_EQ(p.exit_code, 0);
    }
}
