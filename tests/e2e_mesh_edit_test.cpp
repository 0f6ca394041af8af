// End to end: dragging vertices, faces, edges and Bezier control points with the mouse
// from headless scripts, and placing a merged object with the placement editor. The saved
// object.3ds holds the view positions of the last frame, so a dragged element shows in it
// exactly where it was dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "objfiles/objfiles.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

// The default 1280 x 1024 screen: view 848 x 924 at client (0, 30), centre (424, 462);
// the placement editor at (848, 524).
constexpr int VIEW_TOP = 30;
constexpr float CENTRE_X = 424, CENTRE_Y = 462;
constexpr int EDITOR_X = 848, EDITOR_Y = 524;
constexpr uint32_t YELLOW = 0xFFFF00, CYAN = 0x00FFFF;

// A flat kite of five vertices and four faces around vertex 4; zoomed out once, every
// vertex, face centre and edge midpoint has its own marker well inside the view.
const char* const KITE = R"(Named Object: "Object01"
Tri-mesh, Vertices:  5 Faces:  4
Vertex list:
Vertex  0:  X: -0.5 Y: -1.0 Z: 0.0
Vertex  1:  X: 0.5 Y: -1.0 Z: 0.0
Vertex  2:  X: 0.5 Y: 1.0 Z: 0.0
Vertex  3:  X: -0.5 Y: 1.0 Z: 0.0
Vertex  4:  X: 0.1 Y: 0.2 Z: 0.3
Face list:
Face 0:    A:0 B:1 C:4 AB:1 BC:1 CA:1
Face 1:    A:1 B:2 C:4 AB:1 BC:1 CA:1
Face 2:    A:2 B:3 C:4 AB:1 BC:1 CA:1
Face 3:    A:3 B:0 C:4 AB:1 BC:1 CA:1
)";

// A small triangle to merge.
const char* const TRIANGLE = R"(Named Object: "Object02"
Tri-mesh, Vertices:  3 Faces:  1
Vertex list:
Vertex  0:  X: 0.0 Y: 0.0 Z: 0.0
Vertex  1:  X: 1.0 Y: 0.0 Z: 0.0
Vertex  2:  X: 0.0 Y: 1.0 Z: 0.0
Face list:
Face 0:    A:0 B:1 C:2 AB:1 BC:1 CA:1
)";

std::string write_file(const std::string& dir, const std::string& name, const char* text) {
    const std::string path = dir + "/" + name;
    std::ofstream(path) << text;
    return path;
}

// Stop turning, zoom out once; the mode keys follow.
std::string prefix(int edit_mode) {
    std::string s = "key F11\nkey F4\n";
    for (int i = 0; i < edit_mode; ++i) s += "key V\n";
    return s + "frames 1\n";
}

// The view positions of the object saved with "save obj." (F8) in dir.
std::vector<Float3> saved_positions(const std::string& dir) {
    auto bytes = platform::read_whole_file(dir + "/object.3ds");
    if (!bytes) return {};
    const ObjectCounts counts = count_3ds(bytes->data(), bytes->size());
    std::vector<Float3> v(counts.vertices + 1);
    std::vector<Face> f(counts.faces + 1);
    const ObjectCounts read = read_3ds(bytes->data(), bytes->size(), v.data(), f.data());
    v.resize(read.vertices);
    return v;
}

struct KiteRun {
    std::string dir;
    RunResult result;
    std::vector<Float3> positions;
};

KiteRun run_kite(const std::string& script, const std::string& model_dir) {
    KiteRun r;
    r.dir = make_temp_dir();
    r.result = run_headless(script + "key F8\n", "'" + model_dir + "/kite.asc'", r.dir);
    r.positions = saved_positions(r.dir);
    return r;
}

std::string at(float x, float y) {
    return std::to_string(int(std::nearbyint(x))) + " " + std::to_string(int(std::nearbyint(y)) + VIEW_TOP);
}
std::string at_moved(float x, float y, int dx, int dy) {
    return std::to_string(int(std::nearbyint(x)) + dx) + " " +
           std::to_string(int(std::nearbyint(y)) + VIEW_TOP + dy);
}

std::string drag(float x, float y, int dx, int dy) {
    return "ldown " + at(x, y) + "\nmove " + at_moved(x, y, dx / 2, dy / 2) + "\nmove " +
           at_moved(x, y, dx, dy) + "\nframes 1\nlup " + at_moved(x, y, dx, dy) + "\nframes 1\n";
}

void expect_moved(const std::vector<Float3>& before, const std::vector<Float3>& after,
                  const std::vector<int>& moved, float dx, float dy) {
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        const bool m = std::find(moved.begin(), moved.end(), int(i)) != moved.end();
        EXPECT_NEAR(after[i].x, before[i].x + (m ? dx : 0), 0.01f) << "vertex " << i;
        EXPECT_NEAR(after[i].y, before[i].y + (m ? dy : 0), 0.01f) << "vertex " << i;
        EXPECT_NEAR(after[i].z, before[i].z, 0.01f) << "vertex " << i;
    }
}

class MeshEditEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        models = make_temp_dir();
        write_file(models, "kite.asc", KITE);
        write_file(models, "triangle.asc", TRIANGLE);
    }
    std::string models;
};

}  // namespace

TEST_F(MeshEditEndToEnd, AVertexFaceOrEdgeDraggedLandsWhereItWasDropped) {
    struct Case {
        int mode;  // presses of "V": 1 vert, 2 face, 3 edge
        std::vector<int> vertices;
        int dx, dy;
    };
    const Case cases[] = {
        {1, {2}, 40, -25},
        {1, {4}, -13, 17},
        {2, {1, 2, 4}, 31, 12},
        {3, {0, 1}, -20, -30},
    };
    for (const Case& c : cases) {
        const KiteRun before = run_kite(prefix(c.mode), models);
        ASSERT_EQ(before.result.exit_code, 0) << before.result.err;
        ASSERT_EQ(before.positions.size(), 5u) << before.result.out;
        float x = 0, y = 0;
        for (int v : c.vertices) {
            x += before.positions[v].x;
            y += before.positions[v].y;
        }
        x /= float(c.vertices.size());
        y /= float(c.vertices.size());
        const KiteRun after = run_kite(prefix(c.mode) + drag(x, y, c.dx, c.dy), models);
        ASSERT_EQ(after.result.exit_code, 0) << after.result.err;
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " at " + at(x, y));
        expect_moved(before.positions, after.positions, c.vertices, float(c.dx), float(c.dy));
    }
}

TEST_F(MeshEditEndToEnd, DragsThatEndAwayFromTheMarkerOrAcrossAChangeAreDropped) {
    const KiteRun before = run_kite(prefix(1), models);
    ASSERT_EQ(before.positions.size(), 5u) << before.result.out << before.result.err;
    const Float3 p = before.positions[2];
    const std::string down = "ldown " + at(p.x, p.y) + "\nmove " + at_moved(p.x, p.y, 30, 0) + "\nframes 1\n";
    const std::string cases[] = {
        // Released 150 pixels past where the marker was last drawn.
        down + "lup " + at_moved(p.x, p.y, 180, 0) + "\n",
        // "edit mesh." stepped to "face" and back to "vert" during the drag.
        down + "key V\nkey V\nkey V\nkey V\nframes 1\nlup " + at_moved(p.x, p.y, 30, 0) + "\n",
        // A command that rebuilds the object ("cur object" stepped round to "file" again).
        down + "key F2\nkey F2\nkey F2\nframes 1\nlup " + at_moved(p.x, p.y, 30, 0) + "\n",
        // A press where no marker is: nothing is selected, nothing moves.
        "ldown " + at_moved(p.x, p.y, 50, 50) + "\nmove " + at(p.x, p.y) + "\nlup " + at(p.x, p.y) + "\n",
    };
    for (const std::string& script : cases) {
        const KiteRun after = run_kite(prefix(1) + script + "frames 1\n", models);
        ASSERT_EQ(after.result.exit_code, 0) << after.result.err;
        SCOPED_TRACE(script);
        expect_moved(before.positions, after.positions, {}, 0, 0);
    }
}

TEST_F(MeshEditEndToEnd, AReleaseAfterKeyNReplacedTheObjectWritesNothing) {
    const std::string other = models + "/triangle.asc";
    const KiteRun kite = run_kite(prefix(1), models);
    ASSERT_EQ(kite.positions.size(), 5u);
    const Float3 p = kite.positions[2];
    // The triangle, loaded with "N" in the same state, without a drag and during one.
    const std::string load = "open " + other + "\nkey N\nframes 1\n";
    const KiteRun plain = run_kite(prefix(1) + load, models);
    const KiteRun during =
        run_kite(prefix(1) + "ldown " + at(p.x, p.y) + "\nmove " + at_moved(p.x, p.y, 10, 10) +
                     "\nframes 1\n" + load + "lup " + at_moved(p.x, p.y, 10, 10) + "\nframes 1\n",
                 models);
    ASSERT_EQ(plain.positions.size(), 3u) << plain.result.out << plain.result.err;
    expect_moved(plain.positions, during.positions, {}, 0, 0);
}

TEST_F(MeshEditEndToEnd, ThePlacementEditorMovesAndScalesAMergedObject) {
    const std::string merge = "open " + models + "/triangle.asc\nkey M\nkey G\nframes 1\n";
    const KiteRun placed_before = run_kite(prefix(0) + merge, models);
    ASSERT_EQ(placed_before.result.exit_code, 0) << placed_before.result.err;
    ASSERT_EQ(placed_before.positions.size(), 8u) << placed_before.result.out;
    // Handle 3 (yellow, at editor (390, 200): columns 385 .. 389) to row 100, then handle 1
    // (cyan, at (200, 200): columns 195 .. 199) to editor position (207, 195).
    const std::string h3 = std::to_string(EDITOR_X + 387) + " ";
    const std::string h1 = std::to_string(EDITOR_X + 197) + " ";
    const std::string script =
        prefix(0) + merge + "ldown " + h3 + std::to_string(EDITOR_Y + 200) + "\nmove " + h3 +
        std::to_string(EDITOR_Y + 100) + "\nlup " + h3 + std::to_string(EDITOR_Y + 100) + "\nldown " + h1 +
        std::to_string(EDITOR_Y + 200) + "\nmove " + std::to_string(EDITOR_X + 207) + " " +
        std::to_string(EDITOR_Y + 195) + "\nlup " + std::to_string(EDITOR_X + 207) + " " +
        std::to_string(EDITOR_Y + 195) + "\nframes 1\n";
    const std::string shot = make_temp_dir() + "/placed.png";
    const KiteRun placed = run_kite(script + "snapshot " + shot + "\n", models);
    ASSERT_EQ(placed.positions.size(), 8u) << placed.result.out << placed.result.err;
    // The kite stays; the triangle is drawn at half size, 14 pixels right and 10 up.
    for (int i = 0; i < 5; ++i) {
        EXPECT_NEAR(placed.positions[i].x, placed_before.positions[i].x, 1e-3f) << i;
        EXPECT_NEAR(placed.positions[i].y, placed_before.positions[i].y, 1e-3f) << i;
    }
    for (int i = 5; i < 8; ++i) {
        const Float3& b = placed_before.positions[i];
        EXPECT_NEAR(placed.positions[i].x, CENTRE_X + 14 + 0.5f * (b.x - CENTRE_X), 1e-3f) << i;
        EXPECT_NEAR(placed.positions[i].y, CENTRE_Y - 10 + 0.5f * (b.y - CENTRE_Y), 1e-3f) << i;
        EXPECT_NEAR(placed.positions[i].z, 0.5f * b.z, 1e-3f) << i;
    }
    // The editor on screen: the handles where the values put them.
    const Image image = load_png(shot);
    ASSERT_GT(image.width, 0);
    EXPECT_EQ(image.at(EDITOR_X + 387, EDITOR_Y + 100), YELLOW);
    EXPECT_EQ(image.at(EDITOR_X + 387, EDITOR_Y + 200), 0x1F1F1Fu);
    EXPECT_EQ(image.at(EDITOR_X + 204, EDITOR_Y + 195), CYAN);
    EXPECT_EQ(image.at(EDITOR_X + 2, EDITOR_Y + 200), 0xFF00FFu);
}

TEST_F(MeshEditEndToEnd, ADraggedMergedVertexStaysWhereItWasDropped) {
    const std::string merge = "open " + models + "/triangle.asc\nkey M\nkey G\n";
    const std::string h3 = std::to_string(EDITOR_X + 387) + " ";
    const std::string half = "ldown " + h3 + std::to_string(EDITOR_Y + 200) + "\nmove " + h3 +
                             std::to_string(EDITOR_Y + 100) + "\nlup " + h3 + std::to_string(EDITOR_Y + 100) +
                             "\n";
    const KiteRun before = run_kite(prefix(0) + merge + half + "key V\nframes 1\n", models);
    ASSERT_EQ(before.positions.size(), 8u) << before.result.out << before.result.err;
    const Float3 p = before.positions[6];
    const KiteRun after =
        run_kite(prefix(0) + merge + half + "key V\nframes 1\n" + drag(p.x, p.y, 24, -16), models);
    expect_moved(before.positions, after.positions, {6}, 24, -16);
}
