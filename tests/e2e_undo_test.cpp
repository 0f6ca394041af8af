// End-to-end: every command that changes the object, undone with Ctrl+Z and redone with
// Ctrl+Y or Ctrl+Shift+Z from headless scripts, compared through the saved object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "objfiles/objfiles.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

// Two triangles that pierce each other (collided edges for "Sm ins edg"), a copy of a
// corner (welded by "Rm red ver"), three vertices no face uses ("Rm unu ver"), a small
// face lying on the big one and a degenerate face.
const char* const FIXTURE =
    "Tri-mesh, Vertices: 14 Faces: 5\r\nVertex list:\r\n"
    "Vertex 0: X: -1 Y: -1 Z: 0\r\nVertex 1: X: 1 Y: -1 Z: 0\r\nVertex 2: X: 0 Y: 1 Z: 0\r\n"
    "Vertex 3: X: 0 Y: -0.5 Z: -1\r\nVertex 4: X: 0 Y: 0 Z: 1\r\nVertex 5: X: 0 Y: 0.2 Z: -1\r\n"
    "Vertex 6: X: 1 Y: -1 Z: 0\r\nVertex 7: X: 1 Y: 1 Z: 0\r\nVertex 8: X: 0.5 Y: 0.5 Z: 0.5\r\n"
    "Vertex 9: X: 0.1 Y: -0.1 Z: 0.01\r\nVertex 10: X: 0.2 Y: -0.1 Z: 0.01\r\n"
    "Vertex 11: X: 0.15 Y: 0.0 Z: 0.01\r\nVertex 12: X: -0.9 Y: 0.9 Z: 0.9\r\n"
    "Vertex 13: X: -0.8 Y: 0.9 Z: 0.9\r\n"
    "Face list:\r\nFace 0: A:0 B:1 C:2 AB:1\r\nFace 1: A:3 B:4 C:5 AB:1\r\nFace 2: A:6 B:7 C:2 AB:1\r\n"
    "Face 3: A:9 B:10 C:11 AB:1\r\nFace 4: A:0 B:2 C:2 AB:1\r\n";

// The default 1280 x 1024 screen: "Sm ins edg" needs the panel scrolled by 50 rows first.
const char* const SCROLL = "ldown 1260 10\nmove 1260 60\nlup 1260 60\n";

struct Saved {
    RunResult run;
    std::vector<std::optional<std::vector<uint8_t>>> files;
};

// Runs the script with `SAVE` lines replaced by saves to 0.ply, 1.ply, ... (binary PLY:
// every vertex bit is in the file) and reads the files back.
Saved run_saving(const std::string& script, const std::string& model) {
    const std::string dir = make_temp_dir();
    std::string text;
    int n = 0;
    size_t at = 0;
    while (at < script.size()) {
        const size_t end = script.find('\n', at);
        const std::string line = script.substr(at, end - at);
        text += (line == "SAVE" ? "save " + dir + "/" + std::to_string(n++) + ".ply" : line) + "\n";
        at = end == std::string::npos ? script.size() : end + 1;
    }
    Saved s{run_headless(text, "'" + model + "'"), {}};
    for (int i = 0; i < n; ++i)
        s.files.push_back(platform::read_whole_file(dir + "/" + std::to_string(i) + ".ply"));
    return s;
}

// A 6 x 6 yellow control-point handle in the 848 x 924 view at client (0, 30) with no
// other yellow pixel in the ring of two around it; its centre, or x = 0 when there is none.
struct Handle {
    int x = 0, y = 0;
};

Handle isolated_handle(const Image& image) {
    constexpr uint32_t YELLOW = 0xFFFF00;
    for (int y = 40; y < 30 + 924 - 20; ++y)
        for (int x = 10; x < 848 - 20; ++x) {
            bool ok = true;
            for (int dy = -2; dy < 8 && ok; ++dy)
                for (int dx = -2; dx < 8 && ok; ++dx) {
                    const bool inside = dx >= 0 && dx < 6 && dy >= 0 && dy < 6;
                    ok = (image.at(x + dx, y + dy) == YELLOW) == inside;
                }
            if (ok) return Handle{x + 3, y + 3};
        }
    return Handle{};
}

bool has_line(const std::string& out, const std::string& line) {
    return out.find(line + "\n") != std::string::npos;
}

std::string fixture_path() {
    static const std::string path = [] {
        const std::string p = make_temp_dir() + "/fixture.asc";
        std::ofstream(p, std::ios::binary) << FIXTURE;
        return p;
    }();
    return path;
}

// Saved before (0), after the command (1), after Ctrl+Z (2) and after the redo (3): the
// undo gives back the bytes of 0 and the redo those of 1.
void expect_undo_and_redo(const std::string& name, const std::string& model, const std::string& setup,
                          const std::string& command, const std::string& redo_key) {
    SCOPED_TRACE(name);
    const Saved s = run_saving(
        setup + "SAVE\n" + command + "SAVE\nkey Ctrl+Z\nSAVE\nkey " + redo_key + "\nSAVE\n", model);
    ASSERT_EQ(s.run.exit_code, 0) << s.run.err;
    ASSERT_EQ(s.files.size(), 4u);
    for (const auto& f : s.files) ASSERT_TRUE(f.has_value()) << s.run.out;
    EXPECT_NE(*s.files[0], *s.files[1]) << "the command changed the object";
    EXPECT_EQ(*s.files[2], *s.files[0]) << "undo gives back the object before";
    EXPECT_EQ(*s.files[3], *s.files[1]) << "redo gives the object after";
    EXPECT_TRUE(has_line(s.run.out, "status: Undo: " + name)) << s.run.out;
    EXPECT_TRUE(has_line(s.run.out, "status: Redo: " + name)) << s.run.out;
}

}  // namespace

TEST(UndoEndToEnd, EveryObjectCommandIsUndoneAndRedoneByteForByte) {
    const std::string torus = source_path("assets/torus.3ds");
    const std::string sphere = source_path("assets/sphere.asc");
    struct Case {
        const char* name;
        std::string model, setup, command;
    };
    const Case cases[] = {
        {"do triang.", torus, "key Subtract\nframes 1\n", "key T\n"},
        {"do displ.", torus, "key C\n", "key D\n"},
        {"Rm red ver", fixture_path(), "", "key Q\n"},
        {"Rm unu ver", fixture_path(), "", "key H\n"},
        {"Rm ins fac", fixture_path(), "", "key K\n"},
        {"Sm ins edg", fixture_path(), std::string("key L\n") + SCROLL, "click 890 217\n"},
        {"cur object", torus, "", "key F2\n"},
        {"bezier sr.", torus, "", "key B\n"},
        {"Long pipe", torus, "key P\nframes 1\n", "key P\n"},
        {"Replace object", torus, "open " + sphere + "\n", "key N\n"},
        {"Merge object", torus, "open " + sphere + "\n", "key M\n"},
    };
    for (const Case& c : cases) {
        expect_undo_and_redo(c.name, c.model, c.setup, c.command, "Ctrl+Y");
        if (c.name == std::string("do triang."))
            expect_undo_and_redo(c.name, c.model, c.setup, c.command, "Ctrl+Shift+Z");
    }
}

TEST(UndoEndToEnd, StepsUndoInTurnAndANewCommandDropsTheRedoSteps) {
    const Saved s = run_saving(
        "SAVE\nkey Q\nSAVE\nkey H\nSAVE\nkey Ctrl+Z\nkey Ctrl+Z\nSAVE\nkey Ctrl+Z\nkey Ctrl+Y\nSAVE\n"
        "key T\nSAVE\nkey Ctrl+Y\nkey Ctrl+Z\nSAVE\n",
        fixture_path());
    ASSERT_EQ(s.run.exit_code, 0) << s.run.err;
    ASSERT_EQ(s.files.size(), 7u);
    for (const auto& f : s.files) ASSERT_TRUE(f.has_value());
    EXPECT_EQ(*s.files[3], *s.files[0]) << "two undos go back past both steps";
    EXPECT_TRUE(has_line(s.run.out, "status: Nothing to undo")) << "a third finds none";
    EXPECT_EQ(*s.files[4], *s.files[1]) << "one redo does the first step again";
    EXPECT_NE(*s.files[5], *s.files[4]);
    EXPECT_TRUE(has_line(s.run.out, "status: Nothing to redo"))
        << "do triang. dropped the redo of Rm unu ver";
    EXPECT_EQ(*s.files[6], *s.files[4]) << "undo of do triang.";
}

TEST(UndoEndToEnd, ACommandThatChangesNothingLeavesNoStep) {
    // The tetrahedron has no unused vertex: "Rm unu ver" changes nothing, so the undo that
    // follows takes back the "cur object" before it.
    const Saved s =
        run_saving("key F2\nSAVE\nkey F2\nkey H\nkey Ctrl+Z\nSAVE\n", source_path("assets/torus.3ds"));
    ASSERT_EQ(s.run.exit_code, 0) << s.run.err;
    ASSERT_EQ(s.files.size(), 2u);
    ASSERT_TRUE(s.files[0] && s.files[1]);
    EXPECT_EQ(*s.files[1], *s.files[0]);
    EXPECT_TRUE(has_line(s.run.out, "status: Undo: cur object")) << s.run.out;
}

TEST(UndoEndToEnd, UndoOfAGeneratorBringsBackItsControlAndTheKeptFile) {
    // After N replaced the torus by the sphere and "bezier sr." built the teapot, two undos
    // give the torus again, and "cur object" rebuilds it from the file kept with it.
    const std::string sphere = source_path("assets/sphere.asc");
    const Saved s =
        run_saving("open " + sphere +
                       "\nSAVE\nkey N\nkey B\nkey Ctrl+Z\nkey Ctrl+Z\nSAVE\nkey F2\nkey F2\nkey F2\nSAVE\n",
                   source_path("assets/torus.3ds"));
    ASSERT_EQ(s.run.exit_code, 0) << s.run.err;
    ASSERT_EQ(s.files.size(), 3u);
    for (const auto& f : s.files) ASSERT_TRUE(f.has_value());
    EXPECT_EQ(*s.files[1], *s.files[0]);
    // Three steps of "cur object" come back to "file": the torus from its kept file.
    const Saved plain = run_saving("key F2\nkey F2\nkey F2\nSAVE\n", source_path("assets/torus.3ds"));
    ASSERT_EQ(plain.files.size(), 1u);
    ASSERT_TRUE(plain.files[0].has_value());
    EXPECT_EQ(*s.files[2], *plain.files[0]);
}

TEST(UndoEndToEnd, AControlPointDragIsOneStep) {
    // Stop turning, the teapot, its control net on.
    const std::string net = "key F11\nkey B\nkey E\nframes 1\n";
    const std::string torus = source_path("assets/torus.3ds");
    const std::string dir = make_temp_dir();
    const RunResult shot = run_headless(net + "snapshot " + dir + "/net.png\n", "'" + torus + "'");
    ASSERT_EQ(shot.exit_code, 0) << shot.err;
    const Handle h = isolated_handle(load_png(dir + "/net.png"));
    ASSERT_NE(h.x, 0) << "no handle to drag";
    const std::string at = std::to_string(h.x) + " " + std::to_string(h.y);
    const std::string to = std::to_string(h.x + 30) + " " + std::to_string(h.y + 10);
    // Two moves rebuild the surface twice; the one step takes back both.
    expect_undo_and_redo("Move ctrl point", torus, net,
                         "ldown " + at + "\nmove " + std::to_string(h.x + 10) + " " + std::to_string(h.y) +
                             "\nmove " + to + "\nlup " + to + "\nframes 1\n",
                         "Ctrl+Y");
}

TEST(UndoEndToEnd, ACommandThatReplacesOrReshapesTheSurfaceOutlivesAControlPointDrag) {
    const std::string net = "key F11\nkey B\nkey E\nframes 1\n";
    const std::string torus = source_path("assets/torus.3ds");
    const std::string dir = make_temp_dir();
    const RunResult shot = run_headless(net + "snapshot " + dir + "/net.png\n", "'" + torus + "'");
    ASSERT_EQ(shot.exit_code, 0) << shot.err;
    const Handle h = isolated_handle(load_png(dir + "/net.png"));
    ASSERT_NE(h.x, 0) << "no handle to drag";
    const std::string press = "ldown " + std::to_string(h.x) + " " + std::to_string(h.y) + "\nmove " +
                              std::to_string(h.x + 10) + " " + std::to_string(h.y) + "\nframes 1\n";
    const std::string to = std::to_string(h.x + 30) + " " + std::to_string(h.y + 10);
    const std::string rest = "move " + to + "\nframes 1\nlup " + to + "\nframes 1\nstats\n";
    const std::string replace = "open " + fixture_path() + "\nkey N\nframes 1\n";
    struct Case {
        const char* what;
        std::string script;
        int faces;  // 0: more than the teapot's 4032
    };
    const Case cases[] = {
        // The file takes the teapot's place: its net goes, a press there drags nothing.
        {"file, then a drag", net + replace + press + rest, 5},
        {"file during a drag", net + press + replace + rest, 5},
        {"cur object during a drag", net + press + "key F2\nframes 1\n" + rest, 112},
        {"do triang. during a drag", net + press + "key T\nframes 1\n" + rest, 0},
    };
    for (const Case& c : cases) {
        const RunResult r = run_headless(c.script, "'" + torus + "'");
        ASSERT_EQ(r.exit_code, 0) << c.what << ": " << r.err;
        const size_t at = r.out.rfind("Faces: ");
        ASSERT_NE(at, std::string::npos) << c.what << ": " << r.out;
        const int faces = std::stoi(r.out.substr(at + 7));
        if (c.faces)
            EXPECT_EQ(faces, c.faces) << c.what;
        else
            EXPECT_GT(faces, 4032) << c.what;
    }
}

TEST(UndoEndToEnd, APipePointDragAndTheSegmentCountComeBack) {
    // In the curve editor P0 sits at the view centre, client (424, 492). The drag and
    // "Lp segs cn" (I) change the curve only; "calc" shows which curve the tube follows.
    const std::string torus = source_path("assets/torus.3ds");
    const std::string drag = "key P\nframes 2\nldown 424 492\nmove 524 392\nframes 1\nlup 524 392\n";
    const Saved plain = run_saving("key P\nframes 2\nkey P\nSAVE\n", torus);
    const Saved dragged = run_saving(drag + "key P\nSAVE\n", torus);
    const Saved undone = run_saving(drag + "key I\nkey Ctrl+Z\nkey Ctrl+Z\nkey P\nSAVE\n", torus);
    const Saved redone = run_saving(drag + "key Ctrl+Z\nkey Ctrl+Y\nkey P\nSAVE\n", torus);
    for (const Saved* s : {&plain, &dragged, &undone, &redone}) {
        ASSERT_EQ(s->run.exit_code, 0) << s->run.err;
        ASSERT_EQ(s->files.size(), 1u);
        ASSERT_TRUE(s->files[0].has_value()) << s->run.out;
    }
    EXPECT_NE(*dragged.files[0], *plain.files[0]);
    EXPECT_EQ(*undone.files[0], *plain.files[0]);
    EXPECT_TRUE(has_line(undone.run.out, "status: Undo: Lp segs cn")) << undone.run.out;
    EXPECT_TRUE(has_line(undone.run.out, "status: Undo: Move pipe point")) << undone.run.out;
    EXPECT_EQ(*redone.files[0], *dragged.files[0]);
}

namespace {

// A flat kite of five vertices around vertex 4, and a triangle to merge into it.
const char* const KITE =
    "Tri-mesh, Vertices: 5 Faces: 4\r\nVertex list:\r\n"
    "Vertex 0: X: -0.5 Y: -1.0 Z: 0.0\r\nVertex 1: X: 0.5 Y: -1.0 Z: 0.0\r\nVertex 2: X: 0.5 Y: 1.0 Z: "
    "0.0\r\n"
    "Vertex 3: X: -0.5 Y: 1.0 Z: 0.0\r\nVertex 4: X: 0.1 Y: 0.2 Z: 0.3\r\n"
    "Face list:\r\nFace 0: A:0 B:1 C:4 AB:1\r\nFace 1: A:1 B:2 C:4 AB:1\r\nFace 2: A:2 B:3 C:4 AB:1\r\n"
    "Face 3: A:3 B:0 C:4 AB:1\r\n";
const char* const TRIANGLE =
    "Tri-mesh, Vertices: 3 Faces: 1\r\nVertex list:\r\n"
    "Vertex 0: X: 0 Y: 0 Z: 0\r\nVertex 1: X: 1 Y: 0 Z: 0\r\nVertex 2: X: 0 Y: 1 Z: 0\r\n"
    "Face list:\r\nFace 0: A:0 B:1 C:2 AB:1\r\n";

// Stop turning, zoom out once, then "edit mesh." pressed `mode` times (1 vert, 2 face, 3 edge).
std::string edit_prefix(int mode) {
    std::string s = "key F11\nkey F4\n";
    for (int i = 0; i < mode; ++i) s += "key V\n";
    return s + "frames 1\n";
}

// "save obj." (F8) in dir, then the view positions of its object.3ds.
std::vector<Float3> view_positions(const std::string& script, const std::string& model,
                                   const std::string& dir) {
    const RunResult r = run_headless(script + "key F8\n", "'" + model + "'", dir);
    auto bytes = platform::read_whole_file(dir + "/object.3ds");
    if (r.exit_code != 0 || !bytes) return {};
    const ObjectCounts counts = count_3ds(bytes->data(), bytes->size());
    std::vector<Float3> v(counts.vertices + 1);
    std::vector<Face> f(counts.faces + 1);
    v.resize(read_3ds(bytes->data(), bytes->size(), v.data(), f.data()).vertices);
    return v;
}

std::string client(float x, float y) {
    return std::to_string(int(std::nearbyint(x))) + " " + std::to_string(int(std::nearbyint(y)) + 30);
}

}  // namespace

TEST(UndoEndToEnd, VertexFaceAndEdgeDragsAreOneStepEach) {
    const std::string dir = make_temp_dir();
    const std::string kite = dir + "/kite.asc";
    std::ofstream(kite, std::ios::binary) << KITE;
    const std::vector<Float3> p = view_positions(edit_prefix(0), kite, make_temp_dir());
    ASSERT_EQ(p.size(), 5u);
    // The marker of vertex 4, of face 0 (its centre) and of edge 0-4 (its midpoint).
    struct Case {
        const char* name;
        int mode;
        float x, y;
    };
    const Case cases[] = {
        {"Move vertex", 1, p[4].x, p[4].y},
        {"Move face", 2, (p[0].x + p[1].x + p[4].x) / 3, (p[0].y + p[1].y + p[4].y) / 3},
        {"Move edge", 3, (p[0].x + p[4].x) / 2, (p[0].y + p[4].y) / 2},
    };
    for (const Case& c : cases) {
        const std::string to = client(c.x + 24, c.y - 16);
        expect_undo_and_redo(c.name, kite, edit_prefix(c.mode),
                             "ldown " + client(c.x, c.y) + "\nmove " + client(c.x + 12, c.y - 8) + "\nmove " +
                                 to + "\nframes 1\nlup " + to + "\nframes 1\n",
                             "Ctrl+Y");
    }
}

TEST(UndoEndToEnd, AKeyPressedMidDragThatLeavesTheDragRunningKeepsTheDragsStep) {
    const std::string dir = make_temp_dir();
    const std::string kite = dir + "/kite.asc";
    std::ofstream(kite, std::ios::binary) << KITE;
    const std::vector<Float3> p = view_positions(edit_prefix(1), kite, make_temp_dir());
    ASSERT_EQ(p.size(), 5u);
    const std::string to = client(p[4].x + 24, p[4].y - 16);
    // "Lp segs cn" (I) opens and closes a step of its own and leaves the drag running.
    for (const char* key : {"Ctrl+Z", "Ctrl+Y", "I"}) {
        expect_undo_and_redo("Move vertex", kite, edit_prefix(1),
                             "ldown " + client(p[4].x, p[4].y) + "\nmove " + client(p[4].x + 12, p[4].y - 8) +
                                 "\nframes 1\nkey " + key + "\nmove " + to + "\nframes 1\nlup " + to +
                                 "\nframes 1\n",
                             "Ctrl+Y");
    }
}

TEST(UndoEndToEnd, APlacementDragIsOneStep) {
    const std::string dir = make_temp_dir();
    const std::string kite = dir + "/kite.asc";
    std::ofstream(kite, std::ios::binary) << KITE;
    std::ofstream(dir + "/triangle.asc", std::ios::binary) << TRIANGLE;
    // The placement editor at (848, 524): handle 3 (its scale) from editor row 200 to 100.
    const std::string merge = edit_prefix(0) + "open " + dir + "/triangle.asc\nkey M\nkey G\nframes 1\n";
    const std::string scale = "ldown 1235 724\nmove 1235 624\nlup 1235 624\nframes 1\n";
    // The placement moves the merged part in the view only: the saved view positions show it.
    const std::vector<Float3> before = view_positions(merge, kite, make_temp_dir());
    const std::vector<Float3> after = view_positions(merge + scale, kite, make_temp_dir());
    const std::vector<Float3> undone =
        view_positions(merge + scale + "key Ctrl+Z\nframes 1\n", kite, make_temp_dir());
    const std::vector<Float3> redone =
        view_positions(merge + scale + "key Ctrl+Z\nkey Ctrl+Y\nframes 1\n", kite, make_temp_dir());
    ASSERT_EQ(before.size(), 8u);
    ASSERT_EQ(after.size(), 8u);
    auto same = [](const std::vector<Float3>& a, const std::vector<Float3>& b) {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Float3)) == 0;
    };
    EXPECT_FALSE(same(after, before));
    EXPECT_TRUE(same(undone, before));
    EXPECT_TRUE(same(redone, after));
}
