// The mesh report through the program: the `report` lines of a script in their order and
// in the file's units, the report following commands, undo and redo, and key J showing it
// in the window with the boundary edges drawn over the view.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

struct ObjMesh {
    std::vector<std::vector<float>> vertices;
    std::vector<std::vector<int>> faces;  // 0-based
};

std::string write_obj(const std::string& dir, const std::string& name, const ObjMesh& m) {
    const std::string path = dir + "/" + name;
    std::ofstream out(path);
    for (const auto& v : m.vertices) out << "v " << v[0] << " " << v[1] << " " << v[2] << "\n";
    for (const auto& f : m.faces) out << "f " << f[0] + 1 << " " << f[1] + 1 << " " << f[2] + 1 << "\n";
    return path;
}

// A cube of side 10 with its corner at the origin, outward winding.
ObjMesh cube10() {
    ObjMesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({(i & 1) ? 10.f : 0.f, (i & 2) ? 10.f : 0.f, (i & 4) ? 10.f : 0.f});
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        m.faces.push_back({q[0], q[1], q[2]});
        m.faces.push_back({q[0], q[2], q[3]});
    }
    return m;
}

// The report blocks of the output: the lines from "Degenerate faces:" up to "Volume:".
std::vector<std::vector<std::string>> report_blocks(const std::string& out) {
    std::vector<std::vector<std::string>> blocks;
    std::istringstream lines(out);
    std::string line;
    bool inside = false;
    while (std::getline(lines, line)) {
        if (line.rfind("Degenerate faces:", 0) == 0) {
            blocks.emplace_back();
            inside = true;
        }
        if (inside) blocks.back().push_back(line);
        if (line.rfind("Volume:", 0) == 0) inside = false;
    }
    return blocks;
}

TEST(MeshReportEndToEnd, ReportPrintsEveryFigureInOrderInTheFileUnits) {
    const std::string dir = make_temp_dir();
    ObjMesh open = cube10();
    open.faces.erase(open.faces.begin());     // a hole of three edges
    open.faces.push_back(open.faces.back());  // and a duplicate face: its sides are used thrice
    const std::string path = write_obj(dir, "open.obj", open);
    const RunResult r = run_headless("report\n", path);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto blocks = report_blocks(r.out);
    ASSERT_EQ(blocks.size(), 1u) << r.out;
    const std::vector<std::string> expected = {"Degenerate faces: 0",
                                               "Boundary edges: 3",
                                               "Holes: 1",
                                               "Non-manifold edges: 3",
                                               "Non-manifold vertices: 0",
                                               "Misoriented edges: 0",
                                               "Duplicate faces: 1",
                                               "Unused vertices: 0",
                                               "Components: 1",
                                               "Seam edges: 0",
                                               "Closed: no",
                                               "Area: 600.0000",
                                               "Volume: -"};
    EXPECT_EQ(blocks[0], expected);
}

TEST(MeshReportEndToEnd, TheReportFollowsCommandsUndoAndRedo) {
    // The top of the cube is a sheet of its own vertices at the same positions: eight seam
    // edges, which "Rm red ver" (Q) welds into a closed cube.
    ObjMesh seam = cube10();
    for (int k = 2; k < 4; ++k)
        for (int& v : seam.faces[k]) {
            const int copy = 8 + (v == 4 ? 0 : v == 5 ? 1 : v == 6 ? 2 : 3);
            v = copy;
        }
    seam.vertices.push_back(seam.vertices[4]);
    seam.vertices.push_back(seam.vertices[5]);
    seam.vertices.push_back(seam.vertices[6]);
    seam.vertices.push_back(seam.vertices[7]);
    const std::string path = write_obj(make_temp_dir(), "seam.obj", seam);
    const RunResult r = run_headless("report\nkey Q\nreport\nkey Ctrl+Z\nreport\nkey Ctrl+Y\nreport\n", path);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const auto blocks = report_blocks(r.out);
    ASSERT_EQ(blocks.size(), 4u) << r.out;
    const char* seams[4] = {"Seam edges: 8", "Seam edges: 0", "Seam edges: 8", "Seam edges: 0"};
    const char* closed[4] = {"Closed: no", "Closed: yes", "Closed: no", "Closed: yes"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(blocks[i][9], seams[i]) << i;
        EXPECT_EQ(blocks[i][10], closed[i]) << i;
    }
    EXPECT_EQ(blocks[1][12], "Volume: 1000.0000");
    EXPECT_EQ(blocks[0][2], "Holes: 2");
}

TEST(MeshReportEndToEnd, KeyJShowsTheReportAndTheBoundaryEdgesInTheWindow) {
    const std::string dir = make_temp_dir();
    ObjMesh open = cube10();
    open.faces.erase(open.faces.begin(), open.faces.begin() + 2);  // the face at z = 0 open
    const std::string path = write_obj(dir, "open.obj", open);
    const std::string shown = dir + "/shown.png", hidden = dir + "/hidden.png", before = dir + "/before.png";
    // F11 stops the turning, so the three frames show the same view; F4 zooms out until
    // the whole cube is inside it.
    const RunResult r = run_headless("key F11\nkey F4\nkey F4\nframes 1\nsnapshot " + before +
                                         "\nkey J\nframes 1\nsnapshot " + shown +
                                         "\nkey J\nframes 1\nsnapshot " + hidden + "\n",
                                     "--screen 1280x1024 " + path);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Image a = load_png(before), b = load_png(shown), c = load_png(hidden);
    ASSERT_GT(a.width, 0);
    ASSERT_GT(b.width, 0);
    ASSERT_GT(c.width, 0);
    const int view_width = 1280 - 430;
    // The report's rows below the statistics' 140 hold text while it is shown, and go
    // black again when it is hidden.
    EXPECT_EQ(a.count_not(0, view_width, 252 + 140, 1280, 252 + 272), 0);
    EXPECT_GT(b.count_not(0, view_width, 252 + 140, 1280, 252 + 272), 100);
    EXPECT_EQ(c.count_not(0, view_width, 252 + 140, 1280, 252 + 272), 0);
    // The open square's four edges in red over the view, only while the report is shown.
    auto red_pixels = [&](const Image& image) {
        int n = 0;
        for (int y = 30; y < image.height; ++y)
            for (int x = 0; x < view_width; ++x) n += image.at(x, y) == 0xFF0000;
        return n;
    };
    EXPECT_GT(red_pixels(b), red_pixels(a) + 20);
    EXPECT_EQ(red_pixels(c), red_pixels(a));
}

}  // namespace
