// End-to-end: the command line beyond the headless driver: --version, --help, and the
// one-shot runs --snapshot, --thumbnail and --convert.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "panel/commands/command_table.h"
#include "panel/control_descriptions.h"
#include "panel/control_table.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

// Arguments are passed as one string; the quotes keep a path with spaces in one piece.
std::string quoted(const std::string& s) { return "'" + s + "'"; }
std::string torus() { return quoted(source_path("assets/torus.3ds")); }

bool exists(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The box of the pixels that are not black.
struct Box {
    // Starts inside out, so the first lit pixel sets all four sides. An entirely black image keeps
    // x1 and y1 at -1 and fails every check that the object reaches the edges.
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Box lit_box(const Image& image) {
    Box b;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) != 0) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    return b;
}

// Cuts out the text from "Faces: " to the end of the "Vertices: " line after it, so two runs can
// be compared by their counts alone. "Faces: 12\nVertices: 8\n" gives "Faces: 12\nVertices: 8";
// output without a "Faces: " gives an empty string.
std::string counts(const std::string& out) {
    const size_t f = out.find("Faces: ");
    return f == std::string::npos ? "" : out.substr(f, out.find('\n', out.find("Vertices: ", f)) - f);
}

}  // namespace

TEST(CommandLineRuns, VersionNamesTheProgramAndTheProjectVersion) {
    const RunResult r = run_program_args("--version");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    // Compared whole, so anything more on standard output fails too. The first word is the base
    // name of the executable that was run.
    EXPECT_EQ(r.out, std::string("polyvu_sse2 (Ortavia SSE2) ") + POLYVU_VERSION + "\n");
}

TEST(CommandLineRuns, HelpNamesEveryOptionScriptCommandKeyAndMouseAction) {
    const RunResult r = run_program_args("--help");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string& h = r.out;
    for (const char* option : {"--headless", "--screen", "--script", "--snapshot", "--model", "--thumbnail",
                               "--convert", "--help", "--version"})
        EXPECT_NE(h.find(option), std::string::npos) << option;
    for (const char* command :
         {"open PATH", "cancel", "key NAME", "click X Y", "ldown", "lup", "rdown", "rup", "move X Y",
          "wheel X Y N", "frames N", "timed N", "snapshot PATH", "save PATH", "stats", "quit"})
        EXPECT_NE(h.find(command), std::string::npos) << command;
    // Every control: its reachable keys beside its label, or among the mouse-only ones.
    const ControlTable table = make_control_table();
    // Labels are looked for from this heading on, so that a word quoted earlier in the help can't
    // stand in for a control's entry.
    const size_t keys_section = h.find("Keys of the panel's controls");
    ASSERT_NE(keys_section, std::string::npos);
    // Control ids count from 1, so the last one is CONTROL_COUNT itself.
    for (int i = 1; i <= CONTROL_COUNT; ++i) {
        const ControlId id = static_cast<ControlId>(i);
        std::string label = table[id].label;
        while (label.back() == ' ') label.pop_back();
        const std::string keys = control_keys(table, id);
        const size_t at = h.find("\"" + label + "\"", keys_section);
        ASSERT_NE(at, std::string::npos) << label;
        if (!keys.empty()) {
            // Goes back from the label to the start of its line, which must open with two spaces
            // and the keys: for "F3" that compares 4 characters. A control without keys only needs
            // its label to appear.
            const size_t line = h.rfind('\n', at) + 1;
            EXPECT_EQ(h.compare(line, 2 + keys.size(), "  " + keys), 0)
                << label << ": " << h.substr(line, 40);
        }
    }
    // Every key command of the command table, and undo and redo.
    for (size_t i = CONTROL_COUNT; i < command_row_count(); ++i) {
        const CommandRow& row = command_rows()[i];
        std::string keys = key_name(row.key);
        if (row.modifiers & platform::MOD_CTRL) keys = "Ctrl+" + keys;
        // The line break, the indent and the closing space pin the whole key name, so "N" isn't
        // satisfied by a longer name that starts with N.
        EXPECT_NE(h.find("\n  " + keys + " "), std::string::npos) << keys;
    }
    for (const char* key : {"\n  N ", "\n  M ", "\n  X ", "\n  Ctrl+S ", "\n  Ctrl+Z ", "Ctrl+Y",
                            "Ctrl+Shift+Z", "\n  Esc ", "\n  Home "})
        EXPECT_NE(h.find(key), std::string::npos) << key;
    for (const char* mouse : {"wheel", "scroll bar", "drag in the view", "right drag", "hover"})
        EXPECT_NE(h.find(mouse), std::string::npos) << mouse;
}

TEST(CommandLineRuns, SnapshotIsTheFirstFrameOfAHeadlessRun) {
    const std::string dir = make_temp_dir();
    RunResult r = run_program_args("--snapshot " + quoted(dir + "/a.png") + " --screen 1024x768 " + torus());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The script has no "frames" command before its snapshot, so this is the picture a one-shot
    // run must match pixel for pixel.
    r = run_headless("snapshot " + dir + "/b.png\n", "--screen 1024x768 " + torus());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Image a = load_png(dir + "/a.png"), b = load_png(dir + "/b.png");
    ASSERT_EQ(a.width, 1024);
    // The window image is 30 rows higher than the screen asked for: 798 rows here.
    ASSERT_EQ(a.height, 768 + 30);
    EXPECT_EQ(a.pixels, b.pixels);
    // Another draw model: another name at the top and another picture of the object.
    r = run_program_args("--snapshot " + quoted(dir + "/c.png") + " --model 2 --screen 1024x768 " + torus());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Image c = load_png(dir + "/c.png");
    ASSERT_EQ(c.width, 1024);
    EXPECT_NE(c.pixels, a.pixels);
    // Being different isn't enough, as an empty view would differ too. Of the view (592 columns,
    // which is 1024 - 432, and rows 30 to 697) more than 20000 pixels must be lit.
    EXPECT_GT(c.count_not(0, 0, 30, 592, 30 + 668), 20000);
}

TEST(CommandLineRuns, SnapshotAndThumbnailOfAnUnreadableFileFailAndWriteNothing) {
    const std::string dir = make_temp_dir();
    std::ofstream(dir + "/bad.stl") << "not a mesh";
    // An output that already exists: the last run below names it and must leave its contents
    // alone. Both streams are temporaries, closed at the end of their statements, so the files are
    // complete before the program reads them.
    std::ofstream(dir + "/kept.png") << "old";
    const std::vector<std::string> runs = {
        "--snapshot " + quoted(dir + "/s.png") + " " + quoted(dir + "/bad.stl"),
        "--thumbnail 64 " + quoted(dir + "/bad.stl") + " " + quoted(dir + "/t.png"),
        "--thumbnail 64 " + quoted(dir + "/missing.ply") + " " + quoted(dir + "/t.png"),
        "--thumbnail 64 " + quoted(dir + "/bad.stl") + " " + quoted(dir + "/kept.png"),
    };
    for (const std::string& args : runs) {
        const RunResult r = run_program_args(args);
        EXPECT_EQ(r.exit_code, 1) << args << "\n" << r.out << r.err;
    }
    // Looked at after all the runs; two of them name t.png, so a leftover from either is caught.
    EXPECT_FALSE(exists(dir + "/s.png"));
    EXPECT_FALSE(exists(dir + "/t.png"));
    std::ifstream kept(dir + "/kept.png");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "old");
}

TEST(CommandLineRuns, ThumbnailFramesTheObjectToFillItsLongSide) {
    const std::string dir = make_temp_dir();
    for (int size : {256, 64}) {
        const std::string out = dir + "/t" + std::to_string(size) + ".png";
        const RunResult r =
            run_program_args("--thumbnail " + std::to_string(size) + " " + torus() + " " + quoted(out));
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const Image t = load_png(out);
        ASSERT_GT(t.width, 0);
        // The long side must be met exactly, while the short one follows the object's shape but
        // stays above half: more than 32 pixels for a size of 64.
        EXPECT_EQ(std::max(t.width, t.height), size);
        EXPECT_GT(std::min(t.width, t.height), size / 2);
        // The object reaches (within a few pixels) every side of the picture.
        const Box b = lit_box(t);
        // At most 3 black columns or rows are allowed on each side. For a width of 256 the last
        // lit column must be 252 or later, which leaves 253 to 255.
        EXPECT_LE(b.x0, 3) << size;
        EXPECT_LE(b.y0, 3) << size;
        EXPECT_GE(b.x1, t.width - 4) << size;
        EXPECT_GE(b.y1, t.height - 4) << size;
        // Reaching the edges could be done by a few stray pixels, so over a third of the picture
        // must be lit as well.
        EXPECT_GT(t.count_not(0, 0, 0, t.width, t.height), t.width * t.height / 3);
    }
}

TEST(CommandLineRuns, ConvertRoundTripsAndFailsWithExitCodeOne) {
    const std::string dir = make_temp_dir();
    RunResult r = run_program_args("--convert " + quoted(dir + "/t.ply") + " " + torus());
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("status: Saved as PLY: "), std::string::npos) << r.out;
    // Converts the program's own PLY rather than the sample, so that reading back what was saved
    // is tested along with both writers.
    r = run_program_args("--convert " + quoted(dir + "/t.obj") + " " + quoted(dir + "/t.ply"));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    const RunResult original = run_headless("stats\n", torus());
    const RunResult converted = run_headless("stats\n", quoted(dir + "/t.obj"));
    EXPECT_EQ(counts(converted.out), counts(original.out));
    // Two outputs without statistics would compare equal as empty strings; this rules that out.
    EXPECT_NE(counts(original.out), "");

    // The object is readable here and only the ending is refused: exit code 1, a message and no
    // file.
    r = run_program_args("--convert " + quoted(dir + "/t.txt") + " " + torus());
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_NE(r.out.find("message: Not saved: the file name must end in .stl, .ply or .obj."),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(exists(dir + "/t.txt"));
    r = run_program_args("--convert " + quoted(dir + "/u.stl") + " " + quoted(dir + "/missing.3ds"));
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_FALSE(exists(dir + "/u.stl"));
    // No object file is named at all. That gives 2, apart from the 1 of a run that was tried and
    // failed.
    r = run_program_args("--convert " + quoted(dir + "/v.stl"));
    EXPECT_EQ(r.exit_code, 2);
}

TEST(CommandLineRuns, HomePutsTheViewBackToItsStart) {
    const std::string dir = make_temp_dir();
    // Zoomed, turned for some frames and by a "cust" drag; Home, and the next frame is the
    // first one again.
    const RunResult r =
        run_headless("snapshot " + dir +
                         "/a.png\nkey F3\nkey F3\nframes 5\nkey F12\nkey F12\n"
                         "key F12\nldown 400 400\nmove 480 440\nlup 480 440\nframes 1\nsnapshot " +
                         dir + "/b.png\nkey F12\nkey Home\nsnapshot " + dir + "/c.png\n",
                     torus());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Image a = load_png(dir + "/a.png"), b = load_png(dir + "/b.png"), c = load_png(dir + "/c.png");
    ASSERT_GT(a.width, 0);
    // Shows that the input really changed the picture; without it the comparison of a with c would
    // pass even if the keys and the drag did nothing.
    EXPECT_NE(a.pixels, b.pixels);
    // The view (the panel shows "rotary" at "y" again in both).
    int differing = 0;
    // Only the view is compared: the columns left of 848, without the top 30 and the bottom 100
    // rows. Adding up the differences gives one failure with a count instead of one for each
    // pixel.
    for (int y = 30; y < a.height - 100; ++y)
        for (int x = 0; x < 848; ++x) differing += a.at(x, y) != c.at(x, y);
    EXPECT_EQ(differing, 0);
}

TEST(WindowResize, TheScreenIsLaidOutAnewAsAtStartUpForThatSize) {
    const std::string dir = make_temp_dir();
    // Resized (and "culling" clicked at its new place), then Home: the same image as a
    // program started on a screen of that size after the same input.
    const std::string input = "key F11\nclick 808 231\nkey Home\nframes 1\nsnapshot ";
    // "resize" takes the size of the whole image, 30 rows more than --screen: 1200 x 800 here
    // matches 1200x770 below, and 1280 x 1054 a screen 1024 high. The click on "culling" moves
    // with the view's width, 40 columns to the right of it: 768 + 40 = 808, then 848 + 40 = 888.
    RunResult r =
        run_headless("resize 1200 800\n" + input + dir + "/a.png\nresize 1280 1054\nclick 888 231\n" +
                         "key Home\nframes 1\nsnapshot " + dir + "/c.png\nresize 500 400\nframes 1\n" +
                         "snapshot " + dir + "/d.png\n",
                     torus());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    r = run_headless(input + dir + "/b.png\n", "--screen 1200x770 " + torus());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Image a = load_png(dir + "/a.png"), b = load_png(dir + "/b.png");
    ASSERT_EQ(a.width, 1200);
    ASSERT_EQ(a.height, 800);
    EXPECT_EQ(a.pixels, b.pixels);
    // "culling" (at view width 768) shows "on".
    EXPECT_GT(a.count_not(0, 768 + 2, 222, 768 + 130, 240), 100);
    // Back at the first size ("culling" off again), as a program that never was resized.
    r = run_headless("key F11\nkey Home\nframes 1\nsnapshot " + dir + "/e.png\n", torus());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // The F11 pressed before the second resize still holds in c, so the run for e presses it too.
    // "culling" was clicked twice in c and is off again, so e needs no click.
    const Image c = load_png(dir + "/c.png"), e = load_png(dir + "/e.png");
    ASSERT_EQ(c.width, 1280);
    EXPECT_EQ(c.pixels, e.pixels);
    // Smaller than the smallest screen: that screen (640 x 512), which the window scales.
    const Image d = load_png(dir + "/d.png");
    // 500 x 400 was asked for; both sides are raised to the smallest screen and the 30 rows are
    // added, which makes the image 542 high.
    EXPECT_EQ(d.width, 640);
    EXPECT_EQ(d.height, 512 + 30);
}
