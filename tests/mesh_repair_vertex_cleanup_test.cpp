// Unused and redundant vertex removal: hand-made cases and the equality of the passes with
// the plain quadratic forms on random meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "mesh/build_edges.h"
#include "mesh/prepare_object.h"
#include "mesh/repair.h"
#include "mesh_test_meshes.h"
#include "repair_reference.h"

namespace {

// Copies as many entries as the object's own counts say, so a test must bring face_count and
// vertex_count up to date before it compares.
std::vector<Face> faces_of(const MeshObject& o) { return std::vector<Face>(o.faces, o.faces + o.face_count); }
std::vector<Float3> vertices_of(const MeshObject& o) {
    return std::vector<Float3>(o.vertices, o.vertices + o.vertex_count);
}

// Face order and corner order both matter: (0 1 2) and (1 2 0) count as different. The sizes are
// compared first so that no read runs past the shorter list; 12 is the bytes of three 32-bit
// indices.
bool same_faces(const std::vector<Face>& a, const std::vector<Face>& b) {
    return a.size() == b.size() && same_bits(a.data(), b.data(), 12 * a.size());
}
// 12 is the bytes of three floats. No rounding is forgiven here, because a vertex that is kept has
// to arrive unchanged.
bool same_vertices(const std::vector<Float3>& a, const std::vector<Float3>& b) {
    return a.size() == b.size() && same_bits(a.data(), b.data(), 12 * a.size());
}

// Writes the faces as "(0 1 2)(2 1 3)", so that a failed comparison shows the whole list.
std::string describe(const std::vector<Face>& faces) {
    std::string s;
    for (const Face& f : faces)
        s += "(" + std::to_string(f.a) + " " + std::to_string(f.b) + " " + std::to_string(f.c) + ")";
    return s;
}

// Clusters of vertices a fraction of the tolerance apart, so that welds, chains of welds
// and near misses on both sides of the interval all happen; faces join near and far
// vertices, and some name a vertex twice.
ReferenceMesh make_weld_mesh(uint32_t vertex_count, uint32_t face_count, float t, uint32_t seed) {
    ReferenceMesh mesh;
    std::mt19937 random(seed);
    // Steps of -3 to 3 are later scaled by half the tolerance, so an offset reaches 1.5 t from the
    // centre and two vertices of one cluster differ by at most about 3 t on an axis. Differences
    // close to t itself, where the interval ends, come up often.
    std::uniform_int_distribution<int> centre(0, 40), step(-3, 3), pick(0, int(vertex_count) - 1),
        near(-4, 4);
    for (uint32_t v = 0; v < vertex_count; ++v) {
        // Neighbouring indices mostly share a cluster, so that faces join close vertices.
        const int cluster = random() % 4 == 0 ? centre(random) : int(v / 6);
        // Centres lie 0.01 apart on x. With tolerances below that pitch clusters stay apart on x;
        // with 0.02 or 0.1 neighbouring clusters reach each other and longer chains form. Clusters
        // 0 and 41 share an x, but their y differs: 0 % 3 is 0 and 41 % 3 is 2.
        const float cx = 0.01f * (cluster % 41), cy = 0.01f * (cluster % 3);
        // Braces evaluate from left to right, so the three draws are taken in x, y, z order; a
        // function call's arguments would leave that order open.
        mesh.vertices.push_back(
            {cx + 0.5f * t * step(random), cy + 0.5f * t * step(random), 0.5f * t * step(random)});
    }
    for (uint32_t f = 0; f < face_count; ++f) {
        const int a = pick(random);
        auto around = [&](int i) {
            // The neighbour is at most four indices away and clamped to the valid range. An offset
            // of 0, or a clamp at either end, can give back i itself, which is how faces naming a
            // vertex twice arise.
            int j = i + near(random);
            return uint32_t(j < 0 ? 0 : j >= int(vertex_count) ? vertex_count - 1 : j);
        };
        // Each third face (f = 0, 3, 6, ...) takes its last corner from anywhere in the mesh, the
        // others stay near a.
        mesh.faces.push_back({uint32_t(a), around(a), f % 3 ? around(a) : uint32_t(pick(random))});
    }
    return mesh;
}

}  // namespace

// A kept vertex's new index is the number of used vertices before it. In the second case 1, 3, 4
// and 5 are used and become 0, 1, 2 and 3, so (1 3 5) turns into (0 1 3) and (5 3 4) into (3 1 2).
TEST(RemoveUnusedVertices, KeepsUsedVerticesInOrderAndRenumbersByRank) {
    struct Case {
        const char* name;
        uint32_t vertex_count;
        std::vector<Face> faces;
        std::vector<Face> expected;
        uint32_t kept;
    };
    const Case cases[] = {
        {"all used: nothing changes", 4, {{0, 1, 2}, {2, 1, 3}}, {{0, 1, 2}, {2, 1, 3}}, 4},
        {"unused first, middle, last", 7, {{1, 3, 5}, {5, 3, 4}}, {{0, 1, 3}, {3, 1, 2}}, 4},
        {"no faces: every vertex goes", 3, {}, {}, 0},
        {"degenerate faces count as use", 5, {{4, 4, 2}}, {{1, 1, 0}}, 2},
    };
    for (const Case& c : cases) {
        std::vector<Float3> positions;
        for (uint32_t v = 0; v < c.vertex_count; ++v) positions.push_back({float(v), 0, 0});
        TestObject t(positions, c.faces);
        // The pass works in place on the arrays and returns the new vertex count; the loop over
        // positions below is therefore bounded by kept and not by the object's count.
        const uint32_t kept = remove_unused_vertices(t.object.faces, t.object.vertices, t.object.face_count,
                                                     t.object.vertex_count, Feedback{});
        EXPECT_EQ(kept, c.kept) << c.name;
        EXPECT_TRUE(same_faces(faces_of(t.object), c.expected))
            << c.name << ": " << describe(faces_of(t.object));
        // Each kept position is its old vertex's: x holds the old index.
        std::vector<uint32_t> used;
        for (const Face& f : c.faces)
            for (uint32_t i : {f.a, f.b, f.c}) used.push_back(i);
        // Sorted and without repeats, used[k] is the old index of the vertex that must now stand
        // at k.
        std::sort(used.begin(), used.end());
        used.erase(std::unique(used.begin(), used.end()), used.end());
        for (uint32_t k = 0; k < kept; ++k) EXPECT_EQ(t.object.vertices[k].x, float(used[k])) << c.name;
    }
}

TEST(RemoveUnusedVertices, StatusTextFramesThePass) {
    TestObject t({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    FeedbackLog log;
    remove_unused_vertices(t.object.faces, t.object.vertices, 1, 3, log.feedback());
    // The whole log is compared, so an extra event or a clear before the status fails as well.
    EXPECT_EQ(log.events, (std::vector<std::string>{"status:Remove unused vertices ..", "clear"}));
}

TEST(RemoveUnusedVertices, EqualsTheSearchPerVertexOnRandomMeshes) {
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        // The face count grows from 47 to 180. With 47 faces at most 141 of the 300 vertices can
        // be named, so the early seeds drop many; later ones drop fewer.
        TestMesh random = make_random_mesh(300, 40 + seed * 7, seed);
        ReferenceMesh reference{random.vertices, random.faces};
        const uint32_t expected = reference_remove_unused(reference);
        TestObject t(random.vertices, random.faces);
        const uint32_t kept = remove_unused_vertices(t.object.faces, t.object.vertices, t.object.face_count,
                                                     t.object.vertex_count, Feedback{});
        ASSERT_EQ(kept, expected) << seed;
        // The count must be stored first, since vertices_of copies vertex_count entries and would
        // otherwise include the tail behind the kept ones.
        t.object.vertex_count = kept;
        EXPECT_TRUE(same_faces(faces_of(t.object), reference.faces)) << seed;
        EXPECT_TRUE(same_vertices(vertices_of(t.object), reference.vertices)) << seed;
    }
}

// The earlier vertex welds when its offset from the later one lies above -T and at or below T.
// Which end is open matters: vertices exactly T apart weld or stay depending on which of them
// comes first.
TEST(RemoveRedundantVertices, WeldsIntoTheLaterVertexWithinTheHalfOpenInterval) {
    const float t = 0.0009f;
    // x + t and x - t are rounded to float, so the two end cases pin the comparison as it is done
    // on rounded values.
    const float x = 0.5f;
    struct Case {
        const char* name;
        float tolerance;
        Float3 earlier;  // vertex 1; vertex 2 sits at (x, 0, 0)
        bool welds;
    };
    const Case cases[] = {
        {"coincident, smallest tolerance", 0.00009f, {x, 0, 0}, true},
        {"exactly T above, the upper end is inside", t, {x + t, 0, 0}, true},
        {"exactly T below, the lower end is outside", t, {x - t, 0, 0}, false},
        {"T above on y only", t, {x, t, 0}, true},
        {"T below on z only", t, {x, 0, -t}, false},
        {"twice T away", t, {x + 2 * t, 0, 0}, false},
    };
    for (const Case& c : cases) {
        // Vertex 0 is elsewhere; faces (0, 1, 3) and (0, 2, 3) use one each of the pair.
        TestObject o({{-0.5f, 0, 0}, c.earlier, {x, 0, 0}, {0, 0.5f, 0}}, {{0, 1, 3}, {0, 2, 3}});
        // No derived arrays are prepared here: without careful mode the pass is run on positions
        // and faces alone.
        remove_redundant_vertices(o.object, c.tolerance, false, Feedback{});
        if (c.welds) {
            ASSERT_EQ(o.object.vertex_count, 3u) << c.name;
            // The position has to be the later vertex's own, neither the earlier one's nor a mean
            // of both.
            EXPECT_EQ(o.object.vertices[1].x, x) << c.name << ": the later vertex survives in place";
            // Vertex 1 goes into 2, then 0, 2, 3 are renumbered to 0, 1, 2. Both faces become (0 1
            // 2), and both stay: equal faces are not merged.
            EXPECT_TRUE(same_faces(faces_of(o.object), {{0, 1, 2}, {0, 1, 2}})) << c.name;
        } else {
            EXPECT_EQ(o.object.vertex_count, 4u) << c.name;
            EXPECT_TRUE(same_faces(faces_of(o.object), {{0, 1, 3}, {0, 2, 3}})) << c.name;
        }
    }
}

// Vertex 0 welds into 1, so (0 1 2) becomes (1 1 2) and is dropped. The survivors 1, 2, 3 become
// 0, 1, 2, which turns (1 3 2) into (0 2 1).
TEST(RemoveRedundantVertices, TriangleWithTwoWeldedCornersIsDropped) {
    TestObject o({{0, 0, 0}, {0.0001f, 0, 0}, {0, 1, 0}, {1, 1, 0}}, {{0, 1, 2}, {1, 3, 2}});
    remove_redundant_vertices(o.object, 0.0009f, false, Feedback{});
    EXPECT_EQ(o.object.vertex_count, 3u);
    EXPECT_TRUE(same_faces(faces_of(o.object), {{0, 2, 1}})) << describe(faces_of(o.object));
}

TEST(RemoveRedundantVertices, CarefulModeNeedsAnEdgeAndEqualNormals) {
    // A hard edge: two quads at a right angle, the seam vertices doubled. Vertices 0..3 the
    // floor (normal +z), 4..7 the wall (normal -y), 1/4 and 2/5 coincide on the seam.
    const std::vector<Float3> positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                                           {1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}};
    const std::vector<Face> faces = {{0, 1, 2}, {0, 2, 3}, {4, 7, 6}, {4, 6, 5}};
    {
        TestObject o(positions, faces);
        // Careful mode looks at edges and vertex normals, so these have to be filled before the
        // pass runs.
        prepare_derived_arrays(o.object, 0, false, Feedback{});
        remove_redundant_vertices(o.object, 0.0009f, true, Feedback{});
        EXPECT_EQ(o.object.vertex_count, 8u) << "no edge joins the copies: they stay apart";
        EXPECT_EQ(o.object.face_count, 4u);
    }
    {
        TestObject o(positions, faces);
        prepare_derived_arrays(o.object, 0, false, Feedback{});
        remove_redundant_vertices(o.object, 0.0009f, false, Feedback{});
        // Two pairs coincide, 1 with 4 and 2 with 5, so eight vertices become six.
        EXPECT_EQ(o.object.vertex_count, 6u) << "without care the seam closes";
    }
}

TEST(RemoveRedundantVertices, CarefulModeCollapsesAShortEdgeWithEqualNormals) {
    // A flat fan whose centre edge 0-1 is shorter than T: all normals +z.
    const std::vector<Float3> positions = {{0, 0, 0},  {0.0005f, 0, 0}, {1, 1, 0},
                                           {-1, 1, 0}, {-1, -1, 0},     {1, -1, 0}};
    const std::vector<Face> faces = {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {1, 4, 5}, {0, 4, 1}, {1, 5, 2}};
    TestObject o(positions, faces);
    prepare_derived_arrays(o.object, 0, false, Feedback{});
    // Guards the fixture: if the two normals differed, careful mode would have a reason to keep
    // both vertices and the counts below would test something else.
    ASSERT_EQ(o.object.vertex_normals[0].z, o.object.vertex_normals[1].z);
    remove_redundant_vertices(o.object, 0.0009f, true, Feedback{});
    EXPECT_EQ(o.object.vertex_count, 5u);
    // The two faces on the edge 0-1 go; vertex 0 now is vertex 1, renumbered to 0.
    EXPECT_TRUE(same_faces(faces_of(o.object), {{0, 1, 2}, {0, 2, 3}, {0, 3, 4}, {0, 4, 1}}))
        << describe(faces_of(o.object));
}

// With T = 0 the interval above -T and up to T is empty, so even the coincident vertices 0 and 1
// stay apart. The face (0 0 2) is still removed for its repeated index.
TEST(RemoveRedundantVertices, NonPositiveToleranceOnlyDropsDegenerateFaces) {
    TestObject o({{0, 0, 0}, {0, 0, 0}, {1, 0, 0}}, {{0, 1, 2}, {0, 0, 2}});
    remove_redundant_vertices(o.object, 0.0f, false, Feedback{});
    EXPECT_EQ(o.object.vertex_count, 3u);
    EXPECT_TRUE(same_faces(faces_of(o.object), {{0, 1, 2}}));
}

TEST(RemoveRedundantVertices, EqualsTheComparisonWithEverySurvivor) {
    const float tolerances[] = {0.00009f, 0.0009f, 0.02f, 0.1f};
    // Indexed by careful: slot 0 counts the plain runs, slot 1 the careful ones.
    uint32_t welded[2] = {0, 0};  // the fixture must weld in both modes
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        for (float t : tolerances) {
            for (bool careful : {false, true}) {
                ReferenceMesh mesh = make_weld_mesh(400, 500, t, seed);
                TestObject o(mesh.vertices, mesh.faces);
                // The returned count is stored before the table is shuffled or copied, as both go
                // by edge_count.
                o.object.edge_count = build_edges(o.object, Feedback{});
                // Normals from a small set, so that equal and near normals are common.
                std::mt19937 random(seed * 31);
                // Five values on x and five on y give 25 possible normals, at most 0.00012 apart
                // on an axis.
                std::uniform_int_distribution<int> q(-2, 2);
                std::vector<Float3> normals;
                for (uint32_t v = 0; v < o.object.vertex_count; ++v) {
                    normals.push_back({0.00003f * q(random), 0.00003f * q(random), 1.0f});
                    o.object.vertex_normals[v] = normals.back();
                }
                // Any order of the table finds the same joined pairs.
                if (seed % 2) std::shuffle(o.object.edges, o.object.edges + o.object.edge_count, random);
                // Taken after the shuffle and before the pass, so that the reference sees the same
                // table as the object.
                const std::vector<Edge> edges = o.edges();
                // The reference changes mesh in place. The object was built from mesh beforehand,
                // so both start from the same input.
                reference_remove_redundant(mesh, t, careful, normals, edges);
                remove_redundant_vertices(o.object, t, careful, Feedback{});
                const std::string what =
                    "seed " + std::to_string(seed) + " T " + std::to_string(t) + (careful ? " careful" : "");
                ASSERT_EQ(o.object.vertex_count, mesh.vertices.size()) << what;
                welded[careful] += 400 - o.object.vertex_count;
                EXPECT_TRUE(same_vertices(vertices_of(o.object), mesh.vertices)) << what;
                EXPECT_TRUE(same_faces(faces_of(o.object), mesh.faces)) << what;
            }
        }
    }
    // Equality alone would also hold if nothing ever welded. The careful bound is lower because a
    // joining edge and fitting normals are needed as well.
    EXPECT_GT(welded[0], 1000u);
    EXPECT_GT(welded[1], 100u);
}
