// End-to-end: orient and close holes from headless scripts (their script lines and keys),
// their status lines, and undo and redo of each, compared through the saved object.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "mesh_test_meshes.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

// A sphere with a hole of twelve faces round quad (4, 3) and ten faces flipped on the other
// side, as an OBJ file.
std::string write_fixture(const std::string& dir) {
    TestMesh m = make_uv_sphere(12, 16);
    const uint32_t hole = 16 + 2 * 16 * 3 + 2 * 3;  // quad (4, 3)
    std::vector<Face> faces;
    for (uint32_t f = 0; f < m.faces.size(); ++f) {
        Face face = m.faces[f];
        // Quads (4, 3) .. (5, 5): twelve faces.
        const bool in_hole = (f >= hole && f < hole + 6) || (f >= hole + 32 && f < hole + 38);
        if (in_hole) continue;
        const uint32_t flipped_from = 16 + 2 * 16 * 7 + 2 * 10;  // quads (8, 10) .. (8, 14)
        if (f >= flipped_from && f < flipped_from + 10) std::swap(face.b, face.c);
        faces.push_back(face);
    }
    const std::string path = dir + "/sphere.obj";
    std::ofstream out(path);
    for (const Float3& p : m.vertices) out << "v " << p.x << ' ' << p.y << ' ' << p.z << '\n';
    for (const Face& f : faces) out << "f " << f.a + 1 << ' ' << f.b + 1 << ' ' << f.c + 1 << '\n';
    return path;
}

std::vector<std::string> status_lines(const std::string& out) {
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < out.size()) {
        const size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        if (line.rfind("status: ", 0) == 0) lines.push_back(line.substr(8));
        at = end == std::string::npos ? out.size() : end + 1;
    }
    return lines;
}

bool has_line(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line == text) return true;
    return false;
}

TEST(WatertightEndToEnd, OrientAndCloseHolesThenUndoAndRedoBitForBit) {
    const std::string dir = make_temp_dir();
    const std::string model = write_fixture(dir);
    const std::string script = "save " + dir +
                               "/0.ply\n"
                               "orient\n"
                               "save " +
                               dir +
                               "/1.ply\n"
                               "close holes 5\n"
                               "close holes\n"
                               "save " +
                               dir +
                               "/2.ply\n"
                               "stats\n"
                               "key Ctrl+Z\n"
                               "save " +
                               dir +
                               "/3.ply\n"
                               "key Ctrl+Z\n"
                               "save " +
                               dir +
                               "/4.ply\n"
                               "key Ctrl+Y\n"
                               "key Ctrl+Shift+Z\n"
                               "save " +
                               dir +
                               "/5.ply\n"
                               "key Y\n"
                               "key Z\n";
    const RunResult run = run_headless(script, "'" + model + "'");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::vector<std::string> lines = status_lines(run.out);
    EXPECT_TRUE(has_line(lines, "Orient: flipped 10 faces in 1 of 1 component")) << run.out;
    EXPECT_TRUE(has_line(lines, "Close holes: closed 0 holes with 0 faces, 1 left open")) << run.out;
    EXPECT_TRUE(has_line(lines, "Undo: Close holes")) << run.out;
    EXPECT_TRUE(has_line(lines, "Undo: Orient")) << run.out;
    EXPECT_TRUE(has_line(lines, "Redo: Orient")) << run.out;
    EXPECT_TRUE(has_line(lines, "Redo: Close holes")) << run.out;
    // The hole's rim has 10 boundary edges (two rows of three quads): 8 new faces.
    EXPECT_TRUE(has_line(lines, "Close holes: closed 1 hole with 8 faces")) << run.out;
    // Nothing left to do: the keys say so and change nothing.
    EXPECT_TRUE(has_line(lines, "Orient: flipped 0 faces in 0 of 1 component")) << run.out;
    EXPECT_TRUE(has_line(lines, "Close holes: closed 0 holes with 0 faces")) << run.out;
    // 352 faces of the sphere, 12 taken out, 8 put in; a closed mesh has 3F / 2 edges.
    EXPECT_NE(run.out.find("Faces: 348\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Unique edges: 522\n"), std::string::npos) << run.out;

    std::vector<std::optional<std::vector<uint8_t>>> saved;
    for (int i = 0; i < 6; ++i)
        saved.push_back(platform::read_whole_file(dir + "/" + std::to_string(i) + ".ply"));
    for (const auto& file : saved) ASSERT_TRUE(file.has_value());
    EXPECT_NE(*saved[0], *saved[1]);
    EXPECT_NE(*saved[1], *saved[2]);
    EXPECT_EQ(*saved[3], *saved[1]);  // undo of close holes
    EXPECT_EQ(*saved[4], *saved[0]);  // undo of orient
    EXPECT_EQ(*saved[5], *saved[2]);  // both redone
}

TEST(WatertightEndToEnd, ScriptLinesAreCheckedLikeTheOthers) {
    for (const char* line :
         {"orient now", "close", "close holes 0", "close holes x", "close holes 3 4", "close gaps"}) {
        const RunResult run = run_headless(std::string(line) + "\n");
        EXPECT_EQ(run.exit_code, 2) << line;
        EXPECT_NE(run.err.find("line 1"), std::string::npos) << line << ": " << run.err;
    }
}

}  // namespace
