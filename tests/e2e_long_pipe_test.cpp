// End-to-end: the long pipe from a headless script: the tube built by "calc", the curve
// settings that shape it, "off " bringing the object back, and a saved tube read back.
#include <gtest/gtest.h>

#include <string>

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
    const RunResult r = run_headless("stats\n" + EDIT_THEN_CALC + "key T\nkey H\nstats\nkey Space\nframes 2\nkey P\nstats\n", model());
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

TEST(EndToEndLongPipe, TubeFollowsTheCurveAtOnce) {
    // "calc" right after "edit": the tube lies along the curve, not collapsed to a point.
    const std::string dir = make_temp_dir();
    const RunResult r = run_headless(EDIT_THEN_CALC + "snapshot " + dir + "/tube.png\n", model());
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Image image = load_png(dir + "/tube.png");
    ASSERT_GT(image.width, 0);
    EXPECT_GT(image.count_not(0, 0, 30, 848, 30 + 924), 20000);
}
