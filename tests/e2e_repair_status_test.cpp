// End-to-end: every repair and analysis pass ends with a status line that says what it did,
// with its numbers, and says so when it changed nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "test_support.h"

namespace {

// An outer cube whose six sides have their own four corners each (24 vertices), a cube of
// half its size inside it (8 vertices), then three vertices no face names.
std::string write_nested_cubes(const std::string& dir) {
    const std::string path = dir + "/nested_cubes.obj";
    std::ofstream out(path);
    const int sides[6][4][3] = {{{-1, -1, -1}, {-1, 1, -1}, {1, 1, -1}, {1, -1, -1}},
                                {{-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}},
                                {{-1, -1, -1}, {1, -1, -1}, {1, -1, 1}, {-1, -1, 1}},
                                {{-1, 1, -1}, {-1, 1, 1}, {1, 1, 1}, {1, 1, -1}},
                                {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1}},
                                {{1, -1, -1}, {1, 1, -1}, {1, 1, 1}, {1, -1, 1}}};
    for (const auto& side : sides)
        for (const auto& p : side) out << "v " << p[0] << " " << p[1] << " " << p[2] << "\n";
    for (int i = 0; i < 8; ++i)
        out << "v " << (i & 1 ? 0.5 : -0.5) << " " << (i & 2 ? 0.5 : -0.5) << " " << (i & 4 ? 0.5 : -0.5)
            << "\n";
    for (int i = 0; i < 3; ++i) out << "v 0 0 0\n";
    for (int s = 0; s < 6; ++s) {
        const int b = 4 * s + 1;
        out << "f " << b << " " << b + 1 << " " << b + 2 << "\nf " << b << " " << b + 2 << " " << b + 3
            << "\n";
    }
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        const int b = 25;
        out << "f " << b + q[0] << " " << b + q[1] << " " << b + q[2] << "\n";
        out << "f " << b + q[0] << " " << b + q[2] << " " << b + q[3] << "\n";
    }
    return path;
}

bool has_line(const std::string& out, const std::string& line) {
    return out.find(line + "\n") != std::string::npos;
}

}  // namespace

TEST(RepairStatus, EveryRepairAndAnalysisPassSaysWhatItDidWithItsNumbers) {
    const std::string file = write_nested_cubes(make_temp_dir());
    // 1280 x 1024: "Srch Chunk" at panel y 242..260; "Sm ins edg" after scrolling 50 rows.
    const std::string script =
        "click 890 246\n"  // Srch Chunk
        "key L\n"          // Ma Coll Ed
        "key H\n"
        "key Q\n"
        "key K\n"
        "key K\n"
        "key Subtract\nkey Subtract\nframes 1\nkey T\n"  // zoomed out: the whole object in the area
        "ldown 1260 10\nmove 1260 60\nlup 1260 60\nclick 890 217\n"  // Sm ins edg
        "key C\nkey D\n";
    const RunResult r = run_headless(script, "'" + file + "'");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    // Six sides of their own and the inner cube.
    EXPECT_TRUE(has_line(r.out, "status: Srch Chunk: 7 separate chunks")) << r.out;
    EXPECT_TRUE(has_line(r.out, "status: Ma Coll Ed: no edge passes through a face")) << r.out;
    EXPECT_TRUE(has_line(r.out, "status: Rm unu ver: removed 3 unused vertices")) << r.out;
    EXPECT_TRUE(has_line(r.out, "status: Rm red ver: merged 16 vertices")) << r.out;
    EXPECT_TRUE(has_line(r.out, "status: Rm ins fac: removed 12 inside faces")) << r.out;
    EXPECT_TRUE(has_line(r.out, "status: Rm ins fac: no face is inside")) << r.out;
    EXPECT_TRUE(has_line(r.out, "status: do triang.: split 12 faces in four, closed 0 cracks")) << r.out;
    EXPECT_TRUE(has_line(r.out, "status: Sm ins edg: no edge passes through a face")) << r.out;
    // "set t. col" on black: the white texels move their vertices.
    EXPECT_NE(r.out.find("status: do displ.: moved "), std::string::npos) << r.out;
}

TEST(RepairStatus, PassesThatChangeNothingSaySo) {
    // The closed torus: every vertex used, none within the tolerance of another, and with
    // the white texture ("texture" stepped twice) every texel is the colour that is not
    // displaced. The nested cubes zoomed in six times reach beyond the area on every face.
    const RunResult torus =
        run_headless("key H\nkey Q\nkey F7\nkey F7\nkey D\n", "'" + source_path("assets/torus.3ds") + "'");
    ASSERT_EQ(torus.exit_code, 0) << torus.err;
    EXPECT_TRUE(has_line(torus.out, "status: Rm unu ver: no vertex is unused")) << torus.out;
    EXPECT_TRUE(has_line(torus.out, "status: Rm red ver: no vertices to merge")) << torus.out;
    EXPECT_TRUE(has_line(torus.out, "status: do displ.: no vertex moved")) << torus.out;
    const RunResult cubes =
        run_headless("key Add\nkey Add\nkey Add\nkey Add\nkey Add\nkey Add\nframes 1\nkey T\n",
                     "'" + write_nested_cubes(make_temp_dir()) + "'");
    ASSERT_EQ(cubes.exit_code, 0) << cubes.err;
    EXPECT_TRUE(has_line(cubes.out, "status: do triang.: no face lies inside the area")) << cubes.out;
}
