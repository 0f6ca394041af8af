// End-to-end: the long pipe from a headless script: the tube built by "calc", the curve
// settings that shape it, "off " bringing the object back, and a saved tube read back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "panel/control_table.h"
#include "panel/panel_display.h"
#include "test_support.h"

namespace {

std::string model() { return "'" + source_path("assets/torus.3ds") + "'"; }

// Default headless screen 1280 x 1024: the panel starts at x = 848.
const std::string LP_BEZ_BSP = "click 1116 90\n";   // "Lp Bez/Bsp" at (258, 82)-(340, 100)
const std::string LP_QUALITY = "click 1116 110\n";  // "Lp quality" at (258, 102)-(340, 120)
const std::string EDIT_THEN_CALC = "key P\nkey P\n";

std::string counts(const std::string& out, size_t from = 0) {
    const size_t f = out.find("Faces: ", from);
    if (f == std::string::npos) return "";
    const size_t end = out.find('\n', out.find("Vertices: ", f));
    return out.substr(f, end - f);
}

std::string last_counts(const std::string& out) { return counts(out, out.rfind("Unique edges: ")); }

}  // namespace

TEST(EndToEndLongPipe, CalcSweepsTheCurveOfTheCurrentSettings) {
    struct Case {
        const char* what;
        std::string settings;
        const char* counts;
    };
    const Case cases[] = {
        // Eight Bezier segments of 12 samples, the last one not swept: 84 rings.
        {"default", "", "Faces: 656\nVertices: 336"},
        // 22 B-spline spans, every sample swept: 264 rings.
        {"B-spline", LP_BEZ_BSP, "Faces: 2096\nVertices: 1056"},
        // "Lp quality" 2: 8 samples per segment; "Lp segs cn" 11: 10 swept segments.
        {"quality and segments", LP_QUALITY + "key I\n", "Faces: 624\nVertices: 320"},
    };
    for (const Case& c : cases) {
        const RunResult r = run_headless(c.settings + EDIT_THEN_CALC + "stats\n", model());
        ASSERT_EQ(r.exit_code, 0) << c.what << ": " << r.err;
        EXPECT_EQ(last_counts(r.out), c.counts) << c.what;
    }
}

TEST(EndToEndLongPipe, OffBringsBackTheObjectAndTheTubeIsAnOrdinaryObject) {
    // "do triang." and "Rm unu ver" on the tube, then "off ".
    const RunResult r = run_headless(
        "stats\n" + EDIT_THEN_CALC + "key T\nkey H\nstats\nkey Space\nframes 2\nkey P\nstats\n", model());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::string start = counts(r.out);
    EXPECT_EQ(start, "Faces: 4096\nVertices: 2048");
    EXPECT_EQ(last_counts(r.out), start);
    // The triangulation split the faces of the tube inside the triangulation area.
    const size_t second = r.out.find("Unique edges: ", r.out.find("Unique edges: ") + 1);
    const std::string repaired = counts(r.out, second);
    ASSERT_FALSE(repaired.empty()) << r.out;
    EXPECT_GT(std::stoi(repaired.substr(7)), 656) << repaired;
}

TEST(EndToEndLongPipe, SavedTubeReadsBack) {
    const std::string dir = make_temp_dir();
    const RunResult saved = run_headless(EDIT_THEN_CALC + "key F8\nstats\n", model(), dir);
    ASSERT_EQ(saved.exit_code, 0) << saved.err;
    for (const char* file : {"object.3ds", "object.asc"}) {
        const RunResult back = run_headless("stats\n", "'" + dir + "/" + file + "'");
        ASSERT_EQ(back.exit_code, 0) << file << ": " << back.err;
        EXPECT_EQ(counts(back.out), "Faces: 656\nVertices: 336") << file;
    }
}

TEST(EndToEndLongPipe, TubeLiesAlongTheCurve) {
    // "calc" right after "edit": the tube lies along the curve, not collapsed to a point.
    const std::string dir = make_temp_dir();
    const RunResult r = run_headless(EDIT_THEN_CALC + "snapshot " + dir + "/tube.png\n", model());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Image image = load_png(dir + "/tube.png");
    ASSERT_GT(image.width, 0);
    EXPECT_GT(image.count_not(0, 0, 30, 848, 30 + 924), 20000);
}

namespace {

constexpr uint32_t WHITE = 0xFFFFFF, GREEN = 0x00FF00, YELLOW = 0xFFFF00;

struct EditorRun {
    RunResult run;
    std::vector<Image> shots;
};

// Runs the script with "SHOT" lines turned into snapshots.
EditorRun run_editor(const std::string& script) {
    const std::string dir = make_temp_dir();
    std::string text;
    int n = 0;
    size_t at = 0;
    while (at < script.size()) {
        size_t end = script.find('\n', at);
        const std::string line = script.substr(at, end - at);
        text += (line == "SHOT" ? "snapshot " + dir + "/" + std::to_string(n++) + ".png" : line) + "\n";
        at = end + 1;
    }
    EditorRun r{run_headless(text, model()), {}};
    for (int i = 0; i < n; ++i) r.shots.push_back(load_png(dir + "/" + std::to_string(i) + ".png"));
    return r;
}

int count_colour(const Image& image, uint32_t colour) {
    int n = 0;
    for (int y = 30; y < 30 + 924; ++y)
        for (int x = 0; x < 848; ++x) n += image.at(x, y) == colour;
    return n;
}

}  // namespace

TEST(EndToEndLongPipe, EditorShowsTheCurveInPlaceOfTheObject) {
    const EditorRun r = run_editor("key P\nframes 2\nSHOT\nstats\n" + LP_BEZ_BSP + "frames 1\nstats\n");
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
    ASSERT_EQ(r.shots.size(), 1u);
    const Image& shot = r.shots[0];
    // Only the curve's colours on black: white samples, the green polygon, yellow markers.
    const int white = count_colour(shot, WHITE), green = count_colour(shot, GREEN),
              yellow = count_colour(shot, YELLOW);
    EXPECT_GT(white, 50);
    EXPECT_GT(green, 1000);
    EXPECT_EQ(yellow % 36, 0);
    EXPECT_GE(yellow, 36 * 10);
    EXPECT_EQ(white + green + yellow + count_colour(shot, 0), 848 * 924);
    // P0 sits at the view centre (424, 462) after the fit of the starting ring.
    EXPECT_EQ(shot.at(424, 30 + 462), YELLOW);
    // The statistics describe the curve: S N samples and 3 faces (8 Bezier segments, then
    // 22 B-spline spans, of 12 samples).
    EXPECT_NE(r.run.out.find("Faces: 3\nVertices: 96\n"), std::string::npos) << r.run.out;
    EXPECT_NE(r.run.out.find("Faces: 3\nVertices: 264\n"), std::string::npos) << r.run.out;
}

TEST(EndToEndLongPipe, DrawnStatisticsShowWhatStatsPrintsWhileTheEditorRuns) {
    const EditorRun r = run_editor("key P\nframes 2\nSHOT\nstats\n" + LP_BEZ_BSP + "frames 1\nSHOT\nstats\n");
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
    ASSERT_EQ(r.shots.size(), 2u);
    // The statistics bitmap of the printed counts, as the window draws it at (848, 252).
    size_t at = 0;
    for (const Image& shot : r.shots) {
        at = r.run.out.find("Unique edges: ", at);
        ASSERT_NE(at, std::string::npos) << r.run.out;
        MeshObject printed;
        unsigned edges = 0, faces = 0, vertices = 0;
        ASSERT_EQ(std::sscanf(r.run.out.c_str() + at, "Unique edges: %u\nFaces: %u\nVertices: %u", &edges,
                              &faces, &vertices),
                  3);
        ++at;
        EXPECT_EQ(faces, 3u);
        printed.edge_count = edges;
        printed.face_count = faces;
        printed.vertex_count = vertices;
        std::vector<uint32_t> expected(STATS_WIDTH * STATS_HEIGHT);
        draw_statistics_bitmap(printed, AnalysisResults{}, make_control_table(), expected.data());
        int differing = 0;
        for (int y = 0; y < STATS_HEIGHT; ++y)
            for (int x = 0; x < STATS_WIDTH; ++x)
                differing += shot.at(848 + x, 252 + y) != expected[size_t(y) * STATS_WIDTH + x];
        EXPECT_EQ(differing, 0) << "statistics of " << vertices << " vertices";
    }
}

TEST(EndToEndLongPipe, DraggedControlPointMovesTheCurveAndSurvivesANewSegmentCount) {
    // P0 from the view centre (client (424, 492)) 100 pixels right and up.
    const EditorRun r = run_editor(
        "key P\nframes 2\nSHOT\nldown 424 492\nmove 524 392\nframes 1\nSHOT\nlup 524 392\nkey I\nframes "
        "1\nSHOT\n"
        "key P\nstats\n");
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
    ASSERT_EQ(r.shots.size(), 3u);
    EXPECT_EQ(r.shots[0].at(524, 392), 0u);
    // While the button is held the marker follows the mouse.
    EXPECT_EQ(r.shots[1].at(524, 392), YELLOW);
    EXPECT_NE(r.shots[1].at(424, 492), YELLOW);
    // Released: the point is written back; "Lp segs cn" (now 11) rebuilds the ring around it.
    EXPECT_EQ(r.shots[2].at(524, 392), YELLOW);
    EXPECT_NE(r.shots[2].at(424, 492), YELLOW);
    EXPECT_GE(count_colour(r.shots[2], YELLOW), count_colour(r.shots[1], YELLOW));
    // "calc" on 11 Bezier segments, 10 swept: 120 rings.
    EXPECT_EQ(last_counts(r.run.out), "Faces: 944\nVertices: 480");
}

TEST(EndToEndLongPipe, ReleaseAwayFromTheMovedMarkerDropsTheDrag) {
    const EditorRun r =
        run_editor("key P\nframes 2\nldown 424 492\nmove 524 392\nframes 1\nlup 700 392\nframes 1\nSHOT\n");
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
    ASSERT_EQ(r.shots.size(), 1u);
    EXPECT_EQ(r.shots[0].at(424, 492), YELLOW);
    EXPECT_EQ(r.shots[0].at(524, 392), 0u);
}

TEST(EndToEndLongPipe, RightDragTurnsTheCurve) {
    const EditorRun r = run_editor(
        "key P\nframes 2\nSHOT\nrdown 600 600\nmove 640 680\nframes 2\nSHOT\nrup 640 680\nframes 2\nSHOT\n");
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
    ASSERT_EQ(r.shots.size(), 3u);
    int changed = 0;
    for (int y = 30; y < 30 + 924; ++y)
        for (int x = 0; x < 848; ++x) changed += r.shots[0].at(x, y) != r.shots[1].at(x, y);
    EXPECT_GT(changed, 1000);
    // The view stays turned after the release; P0 stays at the centre it turns about.
    EXPECT_EQ(r.shots[2].pixels, r.shots[1].pixels);
    EXPECT_EQ(r.shots[1].at(424, 492), YELLOW);
}

TEST(EndToEndLongPipe, CommandsWhileTheEditorRunsWorkOnTheObjectItself) {
    // The editor's statistics describe the curve (96 vertices), but the object keeps its own
    // counts: the tetrahedron chosen, cleaned and saved meanwhile is the whole tetrahedron.
    const std::string dir = make_temp_dir();
    const RunResult r = run_headless("key P\nframes 1\nkey F2\nkey F2\nkey H\nkey F8\nstats\n", model(), dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(last_counts(r.out), "Faces: 3\nVertices: 96");
    const RunResult back = run_headless("stats\n", "'" + dir + "/object.asc'");
    ASSERT_EQ(back.exit_code, 0) << back.err;
    EXPECT_EQ(counts(back.out), "Faces: 4\nVertices: 4");
}

TEST(EndToEndLongPipe, EveryDrawModelDrawsTheTube) {
    std::string script = EDIT_THEN_CALC;
    for (int model = 0; model < 22; ++model) script += "key Space\nframes 1\nSHOT\n";
    const EditorRun r = run_editor(script);
    ASSERT_EQ(r.run.exit_code, 0) << r.run.err;
    ASSERT_EQ(r.shots.size(), 22u);
    for (size_t i = 0; i < r.shots.size(); ++i) {
        // From the start-up model 18 on; model 14 draws only the 336 vertices as dots.
        const size_t model = (18 + i + 1) % 22;
        EXPECT_GT(r.shots[i].count_not(0, 0, 30, 848, 30 + 924), model == 14 ? 300 : 5000)
            << "model " << model;
    }
}
