// End-to-end: the repair commands from headless scripts on the sample models.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Drives the repair keys on model files through the headless program and compares the printed mesh
// counts. Each script puts `stats` before and after the key under test, so stats_blocks yields
// s[0] for the mesh before it and s[1] for the mesh after it. The tests assert the exit code and
// the number of blocks before they index into that vector. A count stays -1 when its label is not
// found.
struct Stats {
    long edges = -1, faces = -1, vertices = -1;
};

// The statistics blocks printed by `stats`, in order.
std::vector<Stats> stats_blocks(const std::string& out) {
    std::vector<Stats> blocks;
    size_t at = 0;
    // Searches forward from the start of a block, so the labels have to follow "Unique edges: " in
    // the output. std::stol stops at the first character after the digits, so the rest of the text
    // may follow.
    auto number_after = [&](const std::string& label, size_t from) {
        const size_t p = out.find(label, from);
        return p == std::string::npos ? -1L : std::stol(out.substr(p + label.size()));
    };
    while ((at = out.find("Unique edges: ", at)) != std::string::npos) {
        Stats s;
        s.edges = number_after("Unique edges: ", at);
        s.faces = number_after("Faces: ", at);
        s.vertices = number_after("Vertices: ", at);
        blocks.push_back(s);
        // One step past the match, or the next find would return this same block forever.
        at += 1;
    }
    return blocks;
}

RunResult run_on(const std::string& model, const std::string& script) {
    return run_headless(script, "--screen 1600x1024 '" + source_path(model) + "'");
}

// The newline pins the end of the line, so a longer status does not match; text before it on the
// same line is allowed.
bool has_line(const std::string& out, const std::string& line) {
    return out.find(line + "\n") != std::string::npos;
}

}  // namespace

TEST(RepairEndToEnd, TriangulationOfTheClosedTorusGivesFourTimesTheFacesAndVPlusEVertices) {
    // Zoomed out once so that every midpoint lies inside the default area.
    RunResult r = run_on("assets/torus.3ds", "key Subtract\nframes 1\nstats\nkey T\nstats\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<Stats> s = stats_blocks(r.out);
    ASSERT_EQ(s.size(), 2u) << r.out;
    // Each triangle has three sides and each edge of a closed mesh joins two triangles: 12 faces
    // would have 18 edges.
    EXPECT_EQ(s[0].edges, 3 * s[0].faces / 2) << "the torus is closed";
    EXPECT_EQ(s[1].faces, 4 * s[0].faces);
    // Each edge gains one midpoint, shared by the faces on both sides.
    EXPECT_EQ(s[1].vertices, s[0].vertices + s[0].edges);
    // Every edge becomes two and every face gains three inner ones: 2E + 3F, which is 4E when 3F =
    // 2E. With 18 edges and 12 faces that is 36 + 36 = 72.
    EXPECT_EQ(s[1].edges, 4 * s[0].edges);
    // T is the only repair key in the script, so both status lines come from it.
    EXPECT_TRUE(has_line(r.out, "status: Do triangulation ..")) << r.out;
    EXPECT_TRUE(has_line(r.out, "status: Remove cracks ..")) << r.out;
}

TEST(RepairEndToEnd, UnusedVerticesOfAFullyUsedMeshChangeNothing) {
    RunResult r = run_on("assets/torus.3ds", "stats\nkey H\nstats\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<Stats> s = stats_blocks(r.out);
    ASSERT_EQ(s.size(), 2u) << r.out;
    EXPECT_EQ(s[1].faces, s[0].faces);
    EXPECT_EQ(s[1].vertices, s[0].vertices);
    EXPECT_EQ(s[1].edges, s[0].edges);
    // The counts are equal whether or not the pass ran; this line shows that it did.
    EXPECT_TRUE(has_line(r.out, "status: Remove unused vertices ..")) << r.out;
}

TEST(RepairEndToEnd, RedundantVerticesCloseTheSeamsOfACubeUnlessNormalsAreMinded) {
    const std::string dir = testdata_dir();
    if (dir.empty()) GTEST_SKIP() << "no test data folder";
    const std::string cube = "'" + dir + "/3ds/RotatingCube.3DS'";
    RunResult plain = run_headless("stats\nkey Q\nstats\n", cube);
    ASSERT_EQ(plain.exit_code, 0) << plain.err;
    std::vector<Stats> s = stats_blocks(plain.out);
    ASSERT_EQ(s.size(), 2u) << plain.out;
    EXPECT_EQ(s[1].vertices, 8) << "a cube has eight corners";
    EXPECT_EQ(s[1].faces, 12);
    // Twelve cube edges plus one diagonal on each of the six sides.
    EXPECT_EQ(s[1].edges, 18);
    EXPECT_TRUE(has_line(plain.out, "status: Remove redundant vertices ..")) << plain.out;

    // "Norm. care" on: the copies of a corner sit on different sides and share no edge.
    RunResult careful = run_headless("key R\nstats\nkey Q\nstats\n", cube);
    ASSERT_EQ(careful.exit_code, 0) << careful.err;
    s = stats_blocks(careful.out);
    ASSERT_EQ(s.size(), 2u) << careful.out;
    EXPECT_EQ(s[1].faces, 12);
    EXPECT_GT(s[1].vertices, 8);
}

TEST(RepairEndToEnd, InsideFacesOfAnOpenTorusViewKeepTheVisibleFaces) {
    RunResult r = run_on("assets/torus.3ds", "stats\nkey K\nstats\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<Stats> s = stats_blocks(r.out);
    ASSERT_EQ(s.size(), 2u) << r.out;
    // Bounds, not exact counts: the pass may remove some faces, but more than half must stay.
    EXPECT_GT(s[1].faces, s[0].faces / 2);
    EXPECT_LE(s[1].faces, s[0].faces);
    EXPECT_LE(s[1].vertices, s[0].vertices);
    EXPECT_TRUE(has_line(r.out, "status: Remove inside faces ..")) << r.out;
}

TEST(RepairEndToEnd, DisplacementKeepsTheCounts) {
    // "set t. col" to black, so the white texels of the default texture move.
    RunResult r = run_on("assets/torus.3ds", "stats\nkey C\nkey D\nstats\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<Stats> s = stats_blocks(r.out);
    ASSERT_EQ(s.size(), 2u) << r.out;
    EXPECT_EQ(s[1].faces, s[0].faces);
    EXPECT_EQ(s[1].vertices, s[0].vertices);
    EXPECT_EQ(s[1].edges, s[0].edges);
    EXPECT_TRUE(has_line(r.out, "status: Making displacement ..")) << r.out;
}
