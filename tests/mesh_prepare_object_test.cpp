/*
 * Checks the mesh preparation pass: the fit into the unit box, normals, texture coordinates and
 * the edge list. A test typically builds a TestObject, whose arrays come from
 * allocate_object_arrays, runs the pass or one part of it, and reads the results from the same
 * object, since the pass writes in place. Results of different worker settings are compared byte
 * for byte, while fitted positions get a tolerance. A FeedbackLog records the status texts in the
 * order they are shown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "mesh/prepare_object.h"
#include "mesh_test_meshes.h"

namespace {

// One position and mapping with the exact u and v expected. On the planar mappings a coordinate c
// becomes 256 + 256 * c, rounded: 0.25 gives 320 and -0.75 gives 64.
struct TexCase {
    Float3 p;
    uint8_t mapping;
    int16_t u, v;
};

// Compares bytes rather than floats, so 0.0 against -0.0 counts as a difference. A failed
// ASSERT_EQ returns from this helper alone; the caller goes on with its next comparison.
void expect_same_derived_arrays(const MeshObject& a, const MeshObject& b) {
    // The counts must match first, because the byte lengths below come from a alone and are read
    // from both objects.
    ASSERT_EQ(a.vertex_count, b.vertex_count);
    ASSERT_EQ(a.face_count, b.face_count);
    EXPECT_TRUE(same_bits(a.vertices, b.vertices, 12 * a.vertex_count));
    EXPECT_TRUE(same_bits(a.face_normals, b.face_normals, 12 * a.face_count));
    EXPECT_TRUE(same_bits(a.vertex_normals, b.vertex_normals, 12 * a.vertex_count));
    EXPECT_TRUE(same_bits(a.tex_coords, b.tex_coords, 4 * a.vertex_count));
    // The edge count is a result of the pass, not an input, so it needs its own check before the
    // edges are compared.
    ASSERT_EQ(a.edge_count, b.edge_count);
    EXPECT_TRUE(same_bits(a.edges, b.edges, 8 * a.edge_count));
}

}  // namespace

// Under mapping 3, u moves by 128 per half turn, so the quarter turn of {1, 0, 0} gives 256 + 64 =
// 320. In the saturated row 256 + 256 * 1000 = 256256 is held at 32767. A NaN coordinate gives 0
// without disturbing the other one.
TEST(TexCoords, EachProjectionMapsThePositionAsDefined) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const TexCase cases[] = {
        {{1, 1, 1}, 0, 512, 512},
        {{1, 1, 1}, 1, 512, 512},
        {{1, 1, 1}, 2, 512, 512},
        {{-1, -1, -1}, 0, 0, 0},
        {{0.25f, 0.5f, -0.75f}, 0, 320, 384},        // "p.xy": x, y
        {{0.25f, 0.5f, -0.75f}, 1, 384, 64},         // "p.xz": u follows y, v follows z
        {{0.25f, 0.5f, -0.75f}, 2, 64, 384},         // "p.yz": u follows z, v follows y
        {{0.5f / 256, 1.5f / 256, 0}, 0, 256, 258},  // 256.5 and 257.5: ties to even
        {{0.6f / 256, -0.4f / 256, 0}, 0, 257, 256},
        {{0, 0, 1}, 3, 256, 256},  // "sph."
        {{1, 0, 0}, 3, 320, 256},  // atan2(1, 0) = pi/2: a quarter turn
        {{-1, 0, 0}, 3, 192, 256},
        {{0, 0, -1}, 3, 384, 256},  // atan2(0, -1) = pi
        {{0, 1, 0}, 3, 256, 320},   // atan2(1, 1) = pi/4
        {{0, -1, 0}, 3, 256, 192},
        {{0, 0, 0}, 3, 256, 256},
        {{1000, -1000, 0}, 0, 32767, -32768},  // saturated, not wrapped
        {{nan, 0, 0}, 0, 0, 256},
        {{0.25f, 0.5f, 0}, 9, 320, 384},  // an unknown mapping projects as "p.xy"
    };
    for (const TexCase& c : cases) {
        TestObject t({c.p}, {});
        // Called alone, without the fit, so a position outside the unit box such as 1000 arrives
        // unchanged.
        compute_tex_coords(t.object, c.mapping);
        EXPECT_EQ(t.object.tex_coords[0].u, c.u)
            << c.p.x << " " << c.p.y << " " << c.p.z << " / " << int(c.mapping);
        EXPECT_EQ(t.object.tex_coords[0].v, c.v)
            << c.p.x << " " << c.p.y << " " << c.p.z << " / " << int(c.mapping);
    }
}

TEST(TexCoords, SphericalValuesStayInTheirBandsOnTheUnitBox) {
    TestMesh mesh = make_random_mesh(2000, 1, 9);
    // make_random_mesh draws coordinates from -5 to 5, so dividing by 5 brings them into the unit
    // box.
    for (Float3& p : mesh.vertices) p = {p.x / 5, p.y / 5, p.z / 5};
    TestObject t(mesh.vertices, {});
    compute_tex_coords(t.object, 3);
    for (uint32_t v = 0; v < t.object.vertex_count; ++v) {
        EXPECT_GE(t.object.tex_coords[v].u, 128);
        EXPECT_LE(t.object.tex_coords[v].u, 384);
        EXPECT_GE(t.object.tex_coords[v].v, 192);
        EXPECT_LE(t.object.tex_coords[v].v, 320);
    }
}

TEST(PrepareObject, OneCallAndFourWorkersGiveTheSameBitsAroundTheThreshold) {
    // 199 and 200 faces, 199 and 200 vertices: each is prepared with the default
    // threshold, always on the calling thread, and always on four workers.
    TestMesh torus = make_torus(10, 10, 0.03f, 5);  // 200 faces, 100 vertices
    TestMesh random199 = make_random_mesh(199, 199, 6), random200 = make_random_mesh(200, 300, 7);
    TestMesh torus199 = torus;
    // Dropping a face also opens the torus: three sides now belong to a single face.
    torus199.faces.pop_back();
    for (const TestMesh* m : {&torus, &torus199, &random199, &random200}) {
        // Three separate objects, because prepare_object overwrites the vertices and a second run
        // would start from fitted input.
        TestObject by_default(m->vertices, m->faces), single(m->vertices, m->faces),
            workers(m->vertices, m->faces);
        prepare_object(by_default.object, 0, false, Feedback{});
        prepare_object(single.object, 0, false, Feedback{}, UINT32_MAX);
        prepare_object(workers.object, 0, false, Feedback{}, 0);
        expect_same_derived_arrays(by_default.object, single.object);
        expect_same_derived_arrays(by_default.object, workers.object);
    }
}

TEST(PrepareObject, FitsIntoTheUnitBoxAndASecondRunChangesAlmostNothing) {
    TestMesh torus = make_torus(24, 16, 0.1f, 8);
    // The scale and the uneven offsets push the torus far out of the unit box, so the fit has to
    // both centre and shrink it.
    for (Float3& p : torus.vertices) p = {p.x * 40 + 3, p.y * 40 - 7, p.z * 40 + 100};
    TestObject once(torus.vertices, torus.faces);
    prepare_object(once.object, 3, false, Feedback{});
    float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
    for (uint32_t v = 0; v < once.object.vertex_count; ++v) {
        const float c[3] = {once.object.vertices[v].x, once.object.vertices[v].y, once.object.vertices[v].z};
        for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], c[k]), hi[k] = std::max(hi[k], c[k]);
    }
    // 0.0004 lies just above 1.5 / 4096 = 0.000366, the bound the vector math tests set for the
    // approximate reciprocal.
    EXPECT_NEAR(std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}) / 2, 1.0f, 0.0004f);
    // In a closed mesh each face has three sides and each side belongs to two faces: 768 faces
    // give 1152 edges.
    EXPECT_EQ(once.object.edge_count, 3 * once.object.face_count / 2);

    // Copies, because the second run writes into the same object.
    std::vector<Float3> first(once.object.vertices, once.object.vertices + once.object.vertex_count);
    std::vector<Edge> first_edges = once.edges();
    prepare_object(once.object, 3, false, Feedback{});
    for (uint32_t v = 0; v < once.object.vertex_count; ++v) {
        EXPECT_NEAR(once.object.vertices[v].x, first[v].x, 0.0004f);
        EXPECT_NEAR(once.object.vertices[v].y, first[v].y, 0.0004f);
        EXPECT_NEAR(once.object.vertices[v].z, first[v].z, 0.0004f);
    }
    // The fit leaves the face indices alone, so the edges must repeat exactly while positions may
    // drift a little.
    ASSERT_EQ(once.object.edge_count, first_edges.size());
    EXPECT_TRUE(same_bits(once.object.edges, first_edges.data(), 8 * first_edges.size()));
}

TEST(PrepareObject, StatusTextsAndKeepEdges) {
    TestMesh torus = make_torus(12, 12);  // 288 faces, 144 vertices: workers for faces
    TestObject t(torus.vertices, torus.faces);
    FeedbackLog log;
    prepare_object(t.object, 0, false, log.feedback());
    // The normals text appears twice, cleared each time; the edges pair comes last, and only when
    // edges are rebuilt.
    const std::vector<std::string> normals = {"status:Calculating normals ..", "clear",
                                              "status:Calculating normals ..", "clear"};
    std::vector<std::string> with_edges = normals;
    with_edges.push_back("status:Calculating edges ..");
    with_edges.push_back("clear");
    EXPECT_EQ(log.events, with_edges);

    Edge* edges = t.object.edges;
    uint32_t edge_count = t.object.edge_count;
    log.events.clear();
    t.object.vertices[0].x += 0.25f;  // a displacement: vertices move, faces stay
    prepare_object(t.object, 0, true, log.feedback());
    EXPECT_EQ(log.events, normals);
    EXPECT_EQ(t.object.edges, edges);
    EXPECT_EQ(t.object.edge_count, edge_count);
}

TEST(PrepareObject, DerivedArraysAloneLeaveTheVerticesUnfitted) {
    TestMesh torus = make_torus(6, 6);
    TestObject t(torus.vertices, torus.faces);
    // The torus reaches out to 2 + 0.7 = 2.7, so a fit would change the vertex bytes. Its 72 faces
    // give 72 * 3 / 2 = 108 edges.
    prepare_derived_arrays(t.object, 0, false, Feedback{}, 100);
    EXPECT_TRUE(same_bits(t.object.vertices, torus.vertices.data(), 12 * torus.vertices.size()));
    EXPECT_EQ(t.object.edge_count, 108u);
}

TEST(PrepareObject, EmptyObjectsAndMissingBlocks) {
    // No arrays are allocated here, so both the pass and the release have to accept an object
    // without blocks.
    MeshObject nothing;
    prepare_object(nothing, 0, false, Feedback{});
    EXPECT_EQ(nothing.edge_count, 0u);
    release_object_arrays(nothing, false);

    TestObject empty({}, {});
    prepare_object(empty.object, 3, false, Feedback{});
    EXPECT_EQ(empty.object.edge_count, 0u);

    TestObject vertices_only({{1, 2, 3}, {4, 2, 3}}, {});
    prepare_object(vertices_only.object, 0, false, Feedback{});
    EXPECT_EQ(vertices_only.object.vertex_normals[0].x, 0.0f);
    // The box runs from x = 1 to 4, so its centre is 2.5 and its half extent 1.5. The second
    // vertex lands at x = 1, which maps to 256 + 256 = 512; the error of the scale is too small to
    // change the rounding.
    EXPECT_EQ(vertices_only.object.tex_coords[1].u, 512);

    TestMesh torus = make_torus(4, 4);
    TestObject missing(torus.vertices, torus.faces);
    // Kept so that the pointers can be put back before the destructor releases the object.
    TexCoord* tex = missing.object.tex_coords;
    Float3* normals = missing.object.vertex_normals;
    missing.object.tex_coords = nullptr;  // as after "Memory fail."
    missing.object.vertex_normals = nullptr;
    prepare_object(missing.object, 0, false, Feedback{});
    EXPECT_EQ(missing.object.edge_count, 48u);
    missing.object.tex_coords = tex;
    missing.object.vertex_normals = normals;
}
