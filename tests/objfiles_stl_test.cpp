/*
 * Checks that STL files, which repeat the corner positions in each triangle, are read into meshes
 * with shared vertices. The tests build a binary or text file in memory, pass it to read_stl, and
 * compare the vertices, faces and report. The last test calls weld_positions directly to pin down
 * when two corners count as one.
 */
#include <gtest/gtest.h>

#include "mesh_file_fixtures.h"

namespace {

// Two triangles sharing the edge (1, 2): four distinct corners.
const std::vector<std::array<Float3, 3>> SQUARE = {{{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}},
                                                   {{{0, 0, 0}, {1, 1, 0}, {0, 1, 0}}}};

}  // namespace

TEST(StlReader, BinaryCornersAtOnePositionBecomeOneVertex) {
    const Bytes file = binary_stl(SQUARE, 2);
    const MeshReadResult r = read_stl(file.data(), file.size());
    ASSERT_TRUE(r.ok) << r.error;
    // Six corners become four vertices, numbered by first use: the second triangle finds (0, 0, 0)
    // and (1, 1, 0) again as 0 and 2 and adds only vertex 3.
    expect_vertices(r.mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}});
    EXPECT_EQ(r.mesh.faces, (std::vector<Face>{{0, 1, 2}, {0, 2, 3}}));
}

// The size decides: a binary file whose free header starts with "solid" is still binary.
TEST(StlReader, BinaryFileWithSolidHeaderIsReadAsBinary) {
    const Bytes file = binary_stl(SQUARE, 2, "solid exported by a CAD tool");
    const MeshReadResult r = read_stl(file.data(), file.size());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.mesh.faces.size(), 2u);
    EXPECT_EQ(r.mesh.vertices.size(), 4u);
}

// The records present are read; the report says the file ends before its count, so the
// loads refuse it.
TEST(StlReader, BinaryCountBeyondTheDataIsReadToTheRecordsPresentAndReportedCut) {
    const Bytes file = binary_stl(SQUARE, 1000);
    const MeshReadResult r = read_stl(file.data(), file.size());
    // A cut file still reads as ok; the refusal comes from refusal_reason, which looks at the
    // report.
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.mesh.faces.size(), 2u);
    EXPECT_EQ(r.report.cut.part, CutPart::TriangleList);
    EXPECT_EQ(refusal_reason(MeshFileFormat::Stl, r), "STL: the file ends after 2 of 1000 triangles.");
}

TEST(StlReader, AsciiFacetsWithAnyCaseExponentsAndAPolygonLoop) {
    const Bytes file = text_bytes(
        "solid square\n"
        "  facet normal 0 0 1\n    outer loop\n"
        "      vertex 0 0 0\n      vertex 1.0e0 0 0\n      vertex +1 1 -0\n"
        "    endloop\n  endfacet\n"
        "FACET NORMAL 0 0 1\r\n OUTER LOOP\r\n  VERTEX 0 0 0\r\n  VERTEX 1 1 0\r\n  VERTEX 0 1 0\r\n"
        "  VERTEX -0.5 0.5 0\r\n ENDLOOP\r\nENDFACET\r\n"
        "endsolid square\n");
    const MeshReadResult r = read_stl(file.data(), file.size());
    ASSERT_TRUE(r.ok) << r.error;
    // -0 welds with +0; the four-corner loop is a fan of two triangles.
    expect_vertices(r.mesh, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {-0.5f, 0.5f, 0}});
    // The second loop's corners are vertices 0, 2, 3, 4, and the fan from its first corner gives
    // {0, 2, 3} and {0, 3, 4}.
    EXPECT_EQ(r.mesh.faces, (std::vector<Face>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}));
}

TEST(StlReader, AsciiLoopWithTooFewOrBadCornersIsDropped) {
    const Bytes file = text_bytes(
        "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendloop\nendfacet\n"
        "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 x 0\nvertex 1 1 0\nendloop\nendfacet\n"
        "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\nendloop\nendfacet\n"
        "endsolid s\n");
    const MeshReadResult r = read_stl(file.data(), file.size());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.mesh.faces.size(), 1u);
    EXPECT_EQ(left_out_text(r.report),
              "2 faces left out (1 has fewer than three corners; 1 has a corner that is not a number, the "
              "first at line 3)");
}

// Any tolerance above 1e-30 would merge these points. Corners 3 and 4 repeat vertices 1 and 0, as
// -0 equals +0, so the second face is {1, 0, 3}.
TEST(WeldPositions, FirstUseOrderAndExactBits) {
    const float tiny = 1e-30f;
    const MeshData m =
        weld_positions({{0, 0, 0}, {tiny, 0, 0}, {0, tiny, 0}, {tiny, 0, 0}, {-0.0f, 0, 0}, {0, 0, tiny}});
    EXPECT_EQ(m.vertices.size(), 4u);
    EXPECT_EQ(m.faces, (std::vector<Face>{{0, 1, 2}, {1, 0, 3}}));
}
