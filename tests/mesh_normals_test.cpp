/*
 * Checks the two passes that give a mesh its unit face normals and then its vertex normals, on
 * hand-worked and generated meshes. compute_face_normals has to finish first, because
 * compute_vertex_normals sums what it left in face_normals. Both take a part number, so the tests
 * run them whole with ALL_PARTS and as parts 0 to 3, and hold the results to the same bits as the
 * plain twins and a direct scan of the indices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/vector_math.h"
#include "mesh/normals.h"
#include "mesh_test_meshes.h"
#include "services/worker_group.h"

namespace {

// Equal values (a zero of either sign matches 0, as the arithmetic may give -0).
void expect_equal(const Float3& actual, const Float3& expected, const char* what) {
    // A NaN component fails here, since it compares unequal to everything.
    EXPECT_TRUE(actual.x == expected.x && actual.y == expected.y && actual.z == expected.z)
        << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ") vs (" << expected.x << ", "
        << expected.y << ", " << expected.z << ")";
}

Float3 normalized(Float3 v) {
    normalize(v);
    return v;
}

void compute_normals(MeshObject& object) {
    compute_face_normals(object, ALL_PARTS);
    compute_vertex_normals(object, ALL_PARTS);
}

}  // namespace

// A part is n / 4 rounded down and part 3 runs on to n: 203 / 4 = 50, so part 3 takes 150 to 203,
// which is 53 items. With n = 3 the quarter is 0, so the first three parts are empty and part 3
// takes all three.
TEST(PartRange, SplitsIntoQuartersWithTheRemainderInPartThree) {
    struct Case {
        uint32_t n;
        PartRange parts[4];
    } cases[] = {
        {203, {{0, 50}, {50, 100}, {100, 150}, {150, 203}}},
        {200, {{0, 50}, {50, 100}, {100, 150}, {150, 200}}},
        {3, {{0, 0}, {0, 0}, {0, 0}, {0, 3}}},
        {0, {{0, 0}, {0, 0}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        for (int k = 0; k < 4; ++k) {
            PartRange r = part_range(c.n, k);
            EXPECT_EQ(r.begin, c.parts[k].begin) << c.n << " part " << k;
            EXPECT_EQ(r.end, c.parts[k].end) << c.n << " part " << k;
        }
        EXPECT_EQ(part_range(c.n, ALL_PARTS).end, c.n);
        EXPECT_EQ(part_range(c.n, 4).end, 0u);  // not a part: nothing
    }
}

TEST(FaceNormals, UnitNormalAlongBMinusACrossCMinusB) {
    // Face 0 gives (2, 0, 0) x (-2, 3, 0) = (0, 0, 6), so +z after normalizing. Face 5 gives (-2,
    // 0, 5) x (0, 0, -5) = (0, -10, 0), so -y.
    TestObject t({{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {4, 0, 0}, {0, 0, 5}},
                 {{0, 1, 2}, {0, 2, 1}, {0, 1, 3}, {0, 0, 4}, {0, 4, 9}, {1, 4, 0}});
    compute_face_normals(t.object, ALL_PARTS);
    const Float3* n = t.object.face_normals;
    expect_equal(n[0], {0, 0, 1}, "counter-clockwise in xy");
    expect_equal(n[1], {0, 0, -1}, "reversed winding");
    expect_equal(n[2], {0, 0, 0}, "collinear corners");
    expect_equal(n[3], {0, 0, 0}, "a corner named twice");
    // There are five vertices, so index 9 names none; such a face gets the same zero normal as a
    // degenerate one.
    expect_equal(n[4], {0, 0, 0}, "index beyond vertex_count");
    expect_equal(n[5], {0, -1, 0}, "plane y = 0");
}

TEST(FaceNormals, WorkerThreeOf203FacesWritesFaces150To202Only) {
    TestMesh mesh = make_random_mesh(120, 203, 11);
    TestObject t(mesh.vertices, mesh.faces);
    const Float3 sentinel = {7, 7, 7};
    // A computed normal is of unit length or zero, never (7, 7, 7), so even a degenerate face
    // shows that it was written.
    for (uint32_t f = 0; f < 203; ++f) t.object.face_normals[f] = sentinel;
    compute_face_normals(t.object, 3);
    for (uint32_t f = 0; f < 203; ++f) {
        bool written = std::memcmp(&t.object.face_normals[f], &sentinel, 12) != 0;
        EXPECT_EQ(written, f >= 150) << f;
    }
}

TEST(VertexNormals, FollowTheSumOfFaceNormalsPerOccurrence) {
    // Vertex 0 at the origin: two triangles in the plane z = 0 (normal +z) and one in the
    // plane x = 0 (normal +x) meet there. Vertex 5 is only the first corner of face 3;
    // vertex 8 is used by no face; vertices 6 and 7 lie on two coplanar faces.
    std::vector<Float3> vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1},
                                    {2, 3, 4}, {5, 1, 1}, {5, 2, 1}, {9, 9, 9},  {3, 5, 4},
                                    {6, 1, 2}, {5, 1, 2}, {5, 2, 2}};
    std::vector<Face> faces = {{0, 1, 2}, {0, 2, 3}, {0, 2, 4}, {5, 9, 10}, {6, 7, 11}, {7, 12, 11}};
    TestObject t(vertices, faces);
    Float3* normals = t.object.vertex_normals;
    // Stale values show that the pass overwrites every vertex, also vertex 8, which has nothing to
    // sum.
    for (uint32_t v = 0; v < t.object.vertex_count; ++v) normals[v] = {3, 3, 3};
    compute_normals(t.object);
    const Float3* fn = t.object.face_normals;
    expect_equal(fn[0], {0, 0, 1}, "plane A");
    // Face 2 counts once and faces 0 and 1 count twice together, each with its unit normal
    // whatever its area; hence the factor 2 below.
    expect_equal(fn[2], {1, 0, 0}, "plane B");
    // 2 nA + nB = (1, 0, 2), normalized.
    Float3 expected = {1.0f / std::sqrt(5.0f), 0, 2.0f / std::sqrt(5.0f)};
    EXPECT_NEAR(normals[0].x, expected.x, 1e-7f);
    EXPECT_EQ(normals[0].y, 0.0f);
    EXPECT_NEAR(normals[0].z, expected.z, 1e-7f);
    expect_equal(normals[0], normalized({1, 0, 2}), "2 nA + nB");
    expect_equal(normals[5], normalized(fn[3]), "first corner of one face");
    // Vertex 6 is a corner of face 4 alone. Vertex 7 is in faces 4 and 5, so its sum is (2, 0, 0),
    // which normalizes back to (1, 0, 0).
    expect_equal(normals[6], fn[4], "two coplanar faces");
    expect_equal(normals[7], fn[4], "two coplanar faces");
    expect_equal(normals[8], {0, 0, 0}, "unused vertex");
}

TEST(Normals, FourWorkerPartsGiveTheWholeCallsBitsAndMatchTheScalarTwin) {
    TestMesh mesh = make_torus(37, 53, 0.05f, 2);  // 3922 faces, 1961 vertices
    TestMesh noisy = make_random_mesh(700, 2501, 3);
    for (const TestMesh* m : {&mesh, &noisy}) {
        TestObject whole(m->vertices, m->faces), parts(m->vertices, m->faces), workers(m->vertices, m->faces),
            plain(m->vertices, m->faces);
        compute_normals(whole.object);
        // Running the parts backwards shows that no face part relies on an earlier one. The vertex
        // loop must wait for all four, since a vertex may belong to faces of any part; the two
        // separate worker groups below keep the same order.
        for (int k = 3; k >= 0; --k) compute_face_normals(parts.object, k);
        for (int k = 0; k < 4; ++k) compute_vertex_normals(parts.object, k);
        run_worker_group(4, [&](int k) { compute_face_normals(workers.object, k); });
        run_worker_group(4, [&](int k) { compute_vertex_normals(workers.object, k); });
        compute_face_normals_plain(plain.object, ALL_PARTS);
        compute_vertex_normals_plain(plain.object, ALL_PARTS);
        size_t face_bytes = 12 * m->faces.size(), vertex_bytes = 12 * m->vertices.size();
        for (const TestObject* other : {&parts, &workers, &plain}) {
            EXPECT_TRUE(same_bits(whole.object.face_normals, other->object.face_normals, face_bytes));
            EXPECT_TRUE(same_bits(whole.object.vertex_normals, other->object.vertex_normals, vertex_bytes));
        }
    }
}

TEST(Normals, VertexNormalsEqualTheScanOfTheWholeIndexArrayPerVertex) {
    TestMesh mesh = make_random_mesh(300, 1500, 4);
    TestObject t(mesh.vertices, mesh.faces);
    compute_normals(t.object);
    // Reads the faces as one flat run of corners, three per face: p = 7 is the second corner of
    // face 2. Adding in ascending p matters, because float sums depend on their order and the
    // result is compared bit by bit.
    const uint32_t* indices = reinterpret_cast<const uint32_t*>(t.object.faces);
    for (uint32_t v = 0; v < t.object.vertex_count; ++v) {
        Float3 sum = {0, 0, 0};
        for (uint32_t p = 0; p < 3 * t.object.face_count; ++p) {
            if (indices[p] != v) continue;
            const Float3& n = t.object.face_normals[p / 3];
            sum = {sum.x + n.x, sum.y + n.y, sum.z + n.z};
        }
        normalize(sum);
        ASSERT_EQ(std::memcmp(&sum, &t.object.vertex_normals[v], 12), 0) << v;
    }
}

TEST(Normals, EmptyObjectsAndMissingArraysAreLeftAlone) {
    MeshObject empty;
    compute_face_normals(empty, ALL_PARTS);
    compute_vertex_normals(empty, 2);

    TestObject t({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    Float3* face_normals = t.object.face_normals;
    // The pointer is kept aside and put back below, so t ends with the array it was built with.
    // Without face normals the vertex pass still clears its output to zero instead of leaving the
    // old (5, 5, 5).
    t.object.face_normals = nullptr;  // as after "Memory fail."
    t.object.vertex_normals[1] = {5, 5, 5};
    compute_face_normals(t.object, ALL_PARTS);
    compute_vertex_normals(t.object, ALL_PARTS);
    expect_equal(t.object.vertex_normals[1], {0, 0, 0}, "no face normals to sum");
    t.object.face_normals = face_normals;

    TestObject no_faces({{1, 2, 3}}, {});
    no_faces.object.vertex_normals[0] = {5, 5, 5};
    compute_normals(no_faces.object);
    expect_equal(no_faces.object.vertex_normals[0], {0, 0, 0}, "no faces");
}
