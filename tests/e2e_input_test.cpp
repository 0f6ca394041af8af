// End-to-end: keys and panel clicks step controls, drags turn the view, F8 saves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <string>
#include <vector>

#include "objfiles/objfiles.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

// Default headless screen 1280 x 1024: view 848 x 924 at (0, 30), panel at x = 848.
constexpr int PANEL_X = 848;
constexpr int VIEW_W = 848, VIEW_H = 924;

std::string model() { return "'" + source_path("assets/torus.3ds") + "'"; }

// Space six times: the start-up model 18 wraps round to model 2, "Gouraud Shading".
const std::string GOURAUD = "key Space\nkey Space\nkey Space\nkey Space\nkey Space\nkey Space\n";

struct Shots {
    RunResult run;
    std::vector<Image> images;
};

// Runs a script in which every "SHOT" line becomes a snapshot, and reads them back.
Shots run_with_shots(const std::string& script_with_shots, const std::string& args = model()) {
    const std::string dir = make_temp_dir();
    std::string script;
    int n = 0;
    size_t start = 0;
    while (start < script_with_shots.size()) {
        size_t end = script_with_shots.find('\n', start);
        if (end == std::string::npos) end = script_with_shots.size();
        const std::string line = script_with_shots.substr(start, end - start);
        script += line == "SHOT" ? "snapshot " + dir + "/" + std::to_string(n++) + ".png" : line;
        script += "\n";
        start = end + 1;
    }
    Shots shots;
    shots.run = run_headless(script, args);
    for (int i = 0; i < n; ++i) shots.images.push_back(load_png(dir + "/" + std::to_string(i) + ".png"));
    return shots;
}

bool same_region(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (a.at(x, y) != b.at(x, y)) return false;
    return true;
}

// The rest of every output line that starts with the prefix, in order.
std::vector<std::string> lines_after(const std::string& out, const std::string& prefix) {
    std::vector<std::string> found;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        if (out.compare(start, prefix.size(), prefix) == 0)
            found.push_back(out.substr(start + prefix.size(), end - start - prefix.size()));
        start = end + 1;
    }
    return found;
}

int lit_view_pixels(const Image& image) { return image.count_not(0, 0, 30, VIEW_W, 30 + VIEW_H); }

}  // namespace

TEST(EndToEndInput, SpaceCyclesTheDrawModelName) {
    Shots s = run_with_shots("SHOT\nkey Space\nSHOT\nkey Space\nSHOT\n");
    ASSERT_EQ(s.run.exit_code, 0) << s.run.err;
    ASSERT_EQ(s.images.size(), 3u);
    EXPECT_FALSE(same_region(s.images[0], s.images[1], 10, 10, 10 + 288, 26));
    EXPECT_FALSE(same_region(s.images[1], s.images[2], 10, 10, 10 + 288, 26));
}

TEST(EndToEndInput, PanelClickStepsTheControlOnlyWhenReleasedOverIt) {
    // "rotary" sits at (2, 2)-(85, 20); its option text at (95, 2).
    const int ox = PANEL_X + 95, oy = 2;
    Shots s = run_with_shots(
        "SHOT\nclick 860 10\nSHOT\nldown 860 10\nlup 300 500\nSHOT\nldown 300 500\nlup 860 10\nSHOT\n");
    ASSERT_EQ(s.run.exit_code, 0) << s.run.err;
    ASSERT_EQ(s.images.size(), 4u);
    EXPECT_FALSE(same_region(s.images[0], s.images[1], ox, oy, ox + 32, oy + 16));
    // Released elsewhere: nothing steps ...
    EXPECT_TRUE(same_region(s.images[1], s.images[2], ox, oy, ox + 32, oy + 16));
    // ... but the control stays pressed, so a later release over it steps it.
    EXPECT_FALSE(same_region(s.images[2], s.images[3], ox, oy, ox + 32, oy + 16));
}

TEST(EndToEndInput, ZoomKeysScaleTheObject) {
    // Zoomed out first so that the whole object stays inside the view.
    Shots s = run_with_shots(GOURAUD +
                             "key F11\nkey F4\nkey F4\nframes 2\nSHOT\nkey F3\nframes 1\nSHOT\n"
                             "key Subtract\nkey Subtract\nframes 1\nSHOT\n");
    ASSERT_EQ(s.run.exit_code, 0) << s.run.err;
    ASSERT_EQ(s.images.size(), 3u);
    const int base = lit_view_pixels(s.images[0]);
    ASSERT_GT(base, 1000);
    EXPECT_GT(lit_view_pixels(s.images[1]), base * 13 / 10);  // x 1.2: area x 1.44
    EXPECT_LT(lit_view_pixels(s.images[2]), base);            // x 1.2 x 0.8 x 0.8
}

TEST(EndToEndInput, CustomRotationFollowsTheLastDragOnly) {
    // F12 three times: "rotary" y -> x -> z -> cust.
    Shots s = run_with_shots(GOURAUD +
                             "key F12\nkey F12\nkey F12\nframes 1\nSHOT\n"
                             "ldown 400 400\nmove 440 400\nframes 1\nSHOT\nlup 440 400\n"
                             "ldown 400 400\nmove 400 400\nframes 1\nSHOT\nlup 400 400\n");
    ASSERT_EQ(s.run.exit_code, 0) << s.run.err;
    ASSERT_EQ(s.images.size(), 3u);
    EXPECT_FALSE(same_region(s.images[0], s.images[1], 0, 30, VIEW_W, 30 + VIEW_H));
    EXPECT_TRUE(same_region(s.images[0], s.images[2], 0, 30, VIEW_W, 30 + VIEW_H));
}

TEST(EndToEndInput, TheTurnEndsWithTheButtonThatStartedItNotWithTheOther) {
    // "rotary" at "cust": a left drag turns the view; the right button pressed and let go
    // meanwhile (its texture pan) leaves the turn running; after the left release a move
    // turns nothing.
    Shots s = run_with_shots(GOURAUD +
                             "key F12\nkey F12\nkey F12\n"
                             "ldown 400 400\nmove 440 400\nframes 1\nSHOT\n"
                             "rdown 440 400\nrup 440 400\nmove 480 400\nframes 1\nSHOT\n"
                             "lup 480 400\nmove 520 400\nframes 1\nSHOT\n");
    ASSERT_EQ(s.run.exit_code, 0) << s.run.err;
    ASSERT_EQ(s.images.size(), 3u);
    EXPECT_FALSE(same_region(s.images[0], s.images[1], 0, 30, VIEW_W, 30 + VIEW_H));
    EXPECT_TRUE(same_region(s.images[1], s.images[2], 0, 30, VIEW_W, 30 + VIEW_H));
}

TEST(EndToEndInput, DragsThatStartOnThePanelSideNeverTurnTheView) {
    // "rotary" at "cust"; then the scroll bar dragged 50 rows down, a press on "mot. blur"
    // moved over the panel, and a press on the statistics moved into the view.
    Shots s = run_with_shots(GOURAUD +
                             "key F12\nkey F12\nkey F12\nframes 1\nSHOT\n"
                             "ldown 1260 10\nmove 1260 60\nframes 1\nSHOT\nlup 1260 60\nframes 1\nSHOT\n"
                             "ldown 890 31\nmove 990 131\nframes 1\nSHOT\nlup 990 131\n"
                             "ldown 900 300\nmove 400 300\nframes 1\nSHOT\nlup 400 300\nframes 1\nSHOT\n");
    ASSERT_EQ(s.run.exit_code, 0) << s.run.err;
    ASSERT_EQ(s.images.size(), 6u);
    for (size_t i = 1; i < s.images.size(); ++i)
        EXPECT_TRUE(same_region(s.images[0], s.images[i], 0, 30, VIEW_W, 30 + VIEW_H)) << "shot " << i;
    // The scroll bar did scroll the panel.
    EXPECT_FALSE(same_region(s.images[0], s.images[2], PANEL_X, 0, PANEL_X + 400, 250));
}

TEST(EndToEndInput, EscEndsTheProgramWithZero) {
    RunResult r = run_headless("key Esc\nstats\n", model());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.find("Faces:"), std::string::npos);
    // Headless nobody is asked, also with changes that were never saved.
    r = run_headless("key T\nkey Esc\nstats\n", model());
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out.find("Faces:"), std::string::npos);
    EXPECT_EQ(r.out.find("message:"), std::string::npos) << r.out;
}

TEST(EndToEndInput, AFailedSaveIsAMessageLine) {
    const std::string dir = make_temp_dir();
    ASSERT_EQ(mkdir((dir + "/object.asc").c_str(), 0755), 0);
    RunResult r = run_headless("frames 1\nkey F8\n", model(), dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(
        r.out.find("message: Save failed, object.asc and object.3ds kept: object.asc: Is a directory\n"),
        std::string::npos)
        << r.out;
    EXPECT_FALSE(platform::read_whole_file(dir + "/object.3ds"));
}

TEST(EndToEndInput, SaveReportsOnTheStatusLineWhereTheFilesWentUntilTheNextKey) {
    const std::string dir = make_temp_dir();
    const std::string snapshots = make_temp_dir();
    const RunResult r = run_headless("frames 1\nsnapshot " + snapshots +
                                         "/before.png\nkey F8\nframes 2\n"
                                         "snapshot " +
                                         snapshots +
                                         "/kept.png\nkey Subtract\nframes 1\n"
                                         "snapshot " +
                                         snapshots + "/after.png\n",
                                     model(), dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(lines_after(r.out, "status: Saved "),
              std::vector<std::string>{"object.asc and object.3ds in " + dir})
        << r.out;
    // The draw-model name (black on white over the status line's place) gives way to the
    // report until the next key.
    const auto white_in_name_box = [](const Image& image) {
        return image.width == 0 ? -1 : 288 * 16 - image.count_not(0xFFFFFF, 10, 10, 298, 26);
    };
    const int before = white_in_name_box(load_png(snapshots + "/before.png"));
    EXPECT_GT(before, 288 * 16 / 2);
    EXPECT_LT(white_in_name_box(load_png(snapshots + "/kept.png")), 288 * 16 / 2);
    EXPECT_EQ(white_in_name_box(load_png(snapshots + "/after.png")), before);

    // A folder name too long for the line keeps its end; a failure gives the reason.
    const std::string deep = dir + "/" + std::string(70, 'd');
    ASSERT_EQ(mkdir(deep.c_str(), 0755), 0);
    const RunResult long_run = run_headless("key F8\n", model(), deep);
    const std::vector<std::string> saved = lines_after(long_run.out, "status: Saved ");
    ASSERT_EQ(saved.size(), 1u) << long_run.out;
    EXPECT_EQ(saved[0].size(), 61u - 6u);
    EXPECT_EQ(saved[0].rfind("object.asc and object.3ds in ...", 0), 0u) << saved[0];
    EXPECT_EQ(saved[0].substr(32), deep.substr(deep.size() - 23));
    const std::string blocked = make_temp_dir();
    ASSERT_EQ(mkdir((blocked + "/object.3ds").c_str(), 0755), 0);
    const RunResult failed = run_headless("key F8\n", model(), blocked);
    EXPECT_EQ(lines_after(failed.out, "status: Save"),
              std::vector<std::string>{" failed: object.3ds: Is a directory"})
        << failed.out;
}

TEST(EndToEndInput, SaveWritesBothFilesFromTheViewPositions) {
    const std::string dir = make_temp_dir();
    RunResult r = run_headless("frames 2\nkey F8\n", model(), dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    auto original = platform::read_whole_file(source_path("assets/torus.3ds"));
    auto saved_3ds = platform::read_whole_file(dir + "/object.3ds");
    auto saved_asc = platform::read_whole_file(dir + "/object.asc");
    ASSERT_TRUE(original && saved_3ds && saved_asc);

    const ObjectCounts counts = count_3ds(original->data(), original->size());
    ASSERT_EQ(saved_3ds->size(), 41u + 12u * counts.vertices + 8u * counts.faces);
    std::vector<Float3> v0(counts.vertices), v1(counts.vertices), v2(counts.vertices);
    std::vector<Face> f0(counts.faces), f1(counts.faces), f2(counts.faces);
    read_3ds(original->data(), original->size(), v0.data(), f0.data());
    const ObjectCounts c1 = read_3ds(saved_3ds->data(), saved_3ds->size(), v1.data(), f1.data());
    const ObjectCounts c2 = count_asc(saved_asc->data(), saved_asc->size());
    ASSERT_EQ(c1.vertices, counts.vertices);
    ASSERT_EQ(c1.faces, counts.faces);
    ASSERT_EQ(c2.vertices, counts.vertices);
    ASSERT_EQ(c2.faces, counts.faces);
    read_asc(saved_asc->data(), saved_asc->size(), c2, v2.data(), f2.data());
    for (uint32_t i = 0; i < counts.faces; ++i) {
        EXPECT_EQ(f1[i].a, f0[i].a);
        EXPECT_EQ(f1[i].b, f0[i].b);
        EXPECT_EQ(f1[i].c, f0[i].c);
        EXPECT_EQ(f2[i].c, f0[i].c);
    }
    // Screen positions (the view centre plus at most the zoom, 462 pixels, in x and y),
    // and the ASC text holds the same numbers.
    for (uint32_t i = 0; i < counts.vertices; ++i) {
        EXPECT_LT(std::fabs(v1[i].x - VIEW_W / 2), 463.0f);
        EXPECT_LT(std::fabs(v1[i].y - VIEW_H / 2), 463.0f);
        EXPECT_NEAR(v2[i].x, v1[i].x, 1e-3);
        EXPECT_NEAR(v2[i].y, v1[i].y, 1e-3);
        EXPECT_NEAR(v2[i].z, v1[i].z, 1e-3);
    }
}

TEST(EndToEndInput, KeysNAndMReadAscFilesAndKeepTheObjectForAFileOfNeitherFormat) {
    const std::string dir = make_temp_dir();
    const std::string junk = dir + "/junk.3ds";
    const std::string junk_text = "no object here\n";
    ASSERT_TRUE(platform::write_whole_file(junk, junk_text.data(), junk_text.size()));
    // The tetrahedron saved as object.asc; back to the torus from the kept file; "N" on the
    // ASC file; "N" on junk; "M" on the ASC file again.
    const std::string script =
        "key F2\nkey F2\nframes 1\nkey F8\nkey F2\nstats\n"
        "open object.asc\nkey N\nframes 1\nstats\n"
        "open " +
        junk +
        "\nkey N\nframes 1\nstats\n"
        "open object.asc\nkey M\nframes 1\nstats\n";
    const RunResult r = run_headless(script, model(), dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> vertices = lines_after(r.out, "Vertices: ");
    const std::vector<std::string> messages = lines_after(r.out, "message: ");
    ASSERT_EQ(vertices.size(), 4u) << r.out;
    EXPECT_NE(vertices[0], "4");  // the torus
    EXPECT_EQ(vertices[1], "4");  // the tetrahedron, read as ASC
    EXPECT_EQ(vertices[2], "4");  // kept
    EXPECT_EQ(vertices[3], "8");  // merged with itself
    EXPECT_EQ(messages,
              std::vector<std::string>{"Not an 3d object file or read error. ASC: the file gives no face."});
}

TEST(EndToEndInput, GeneratorsSteppedBackToOffRebuildTheChosenObject) {
    // "cur object" at "hrt ", then the torus merged in; "bezier sr." (B) round its four
    // options to "off " and "Long pipe" (P) round its three must both give the heart alone.
    const std::string merge = "open " + source_path("assets/torus.3ds") + "\nkey M\nframes 1\nstats\n";
    const std::string script = "key F2\nframes 1\nstats\n" + merge +
                               "key B\nkey B\nkey B\nkey B\nframes 1\nstats\n" + merge +
                               "key P\nkey P\nkey P\nframes 1\nstats\n";
    const RunResult r = run_headless(script, model());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> vertices = lines_after(r.out, "Vertices: ");
    ASSERT_EQ(vertices.size(), 5u) << r.out;
    EXPECT_EQ(vertices[0], "76");  // the heart
    EXPECT_NE(vertices[1], "76");  // heart and torus
    EXPECT_EQ(vertices[2], "76");
    EXPECT_EQ(vertices[3], vertices[1]);
    EXPECT_EQ(vertices[4], "76");
}

TEST(EndToEndInput, WheelZoomsTheViewByTheZoomStepsAndScrollsThePanel) {
    // Stopped, so that only the zoom differs; one notch away equals "zoom in", two towards
    // equal "zoom out" twice.
    Shots wheel = run_with_shots(GOURAUD +
                                 "key F11\nframes 1\nSHOT\nwheel 400 400 1\nframes 1\nSHOT\n"
                                 "wheel 400 400 -2\nframes 1\nSHOT\n"
                                 "wheel 1000 100 -1\nframes 1\nSHOT\nwheel 1000 100 5\nframes 1\nSHOT\n");
    Shots keys = run_with_shots(GOURAUD +
                                "key F11\nframes 1\nkey F3\nframes 1\nSHOT\n"
                                "key F4\nkey F4\nframes 1\nSHOT\n");
    ASSERT_EQ(wheel.run.exit_code, 0) << wheel.run.err;
    ASSERT_EQ(wheel.images.size(), 5u);
    ASSERT_EQ(keys.images.size(), 2u);
    EXPECT_GT(lit_view_pixels(wheel.images[1]), lit_view_pixels(wheel.images[0]));
    EXPECT_TRUE(same_region(wheel.images[1], keys.images[0], 0, 30, VIEW_W, 30 + VIEW_H));
    EXPECT_TRUE(same_region(wheel.images[2], keys.images[1], 0, 30, VIEW_W, 30 + VIEW_H));
    // Over the panel: one notch towards the user shows rows further down, and five away
    // come back to the top (the offset stops at 0) without touching the view.
    EXPECT_FALSE(same_region(wheel.images[2], wheel.images[3], PANEL_X, 0, PANEL_X + 400, 250));
    EXPECT_TRUE(same_region(wheel.images[2], wheel.images[3], 0, 30, VIEW_W, 30 + VIEW_H));
    EXPECT_TRUE(same_region(wheel.images[2], wheel.images[4], PANEL_X, 0, PANEL_X + 400, 250));
}
