/*
 * Feeds short OBJ texts to read_obj and compares the mesh and the count of left-out faces, once
 * for input that must be kept whole and once for faces that must be dropped.
 */
#include <gtest/gtest.h>

#include "mesh_file_fixtures.h"

TEST(ObjReader, EveryIndexFormNegativeIndicesAndPolygonFans) {
    const Bytes file = text_bytes(
        "# a square and a pentagon\n"
        "mtllib scene.mtl\no square\ng group\nusemtl red\ns 1\n"
        "v 0 0 0\nv 1 0 0\nv 1 1 0 1.0\nv 0 1 0\n"
        "vt 0 0\nvt 1 0\nvt 1 1\nvn 0 0 1\n"
        "f 1/1/1 2/2/1 3/3/1\n"
        "f 1//1 3//1 4//1\n"
        "\tv  2 0 0\r\nv 3 0 0\nv 3 1 0\nv 2.5 2 -1e-1\nv 2 1 0\n"
        "f -5/1 -4/2 -3/3 -2 -1\n"
        "l 1 2\np 3\n");
    const MeshReadResult r = read_obj(file.data(), file.size());
    ASSERT_TRUE(r.ok) << r.error;
    expect_vertices(r.mesh, {{0, 0, 0},
                             {1, 0, 0},
                             {1, 1, 0},
                             {0, 1, 0},
                             {2, 0, 0},
                             {3, 0, 0},
                             {3, 1, 0},
                             {2.5f, 2, -0.1f},
                             {2, 1, 0}});
    // The faces become 0-based and polygons fan out from their first corner. With nine vertices
    // given so far, -5 to -1 mean 4 to 8, so the pentagon gives three triangles.
    EXPECT_EQ(r.mesh.faces, (std::vector<Face>{{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}, {4, 7, 8}}));
    EXPECT_EQ(r.report.left_out.total(), 0u);
}

TEST(ObjReader, FacesNamingNoVertexOfTheFileAreDroppedWhole) {
    const Bytes file = text_bytes(
        "f 1 2 3\n"  // names vertices given later: kept
        "v 0 0 0\nv 1 0 0\nv 1 1 0\n"
        "f 1 2 0\n"     // 0 is no index
        "f 1 2 3 4\n"   // names a fourth vertex the file never gives
        "f -1 -2 -4\n"  // reaches before the first vertex
        "f 1 2 x\n"     // not a number
        "f 1 2\n"       // too few corners
        "f 99999999999999999999 1 2\n"
        "f 3 2 1\n");
    const MeshReadResult r = read_obj(file.data(), file.size());
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.mesh.faces, (std::vector<Face>{{0, 1, 2}, {2, 1, 0}}));
    // Counts f lines, not triangles: "f 1 2 3 4" counts once, and its first triangle is not kept
    // although vertices 1 to 3 exist.
    EXPECT_EQ(r.report.left_out.total(), 6u);
}
