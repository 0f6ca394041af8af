/*
 * Checks build_edges against a slow, plain reference that makes the same table of distinct sides
 * by insertion sort. Each mesh goes through build(), which wraps it in a TestObject, runs
 * build_edges and hands back the resulting edges. Most comparisons are made on describe() strings,
 * so a mismatch prints both tables in full. The last two tests call build_edges directly, because
 * they look at the feedback events, the block pointer and the behaviour when memory runs out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/build_edges.h"
#include "mesh_test_meshes.h"
#include "platform/platform.h"

namespace {

bool operator==(const Edge& a, const Edge& b) { return a.lo == b.lo && a.hi == b.hi; }

std::string describe(const std::vector<Edge>& edges) {
    std::string text;
    for (const Edge& e : edges) text += "(" + std::to_string(e.lo) + "," + std::to_string(e.hi) + ")";
    return text;
}

// The table as the insertion sorts build it: three oriented entries per face, a stable
// insertion sort by lo, an insertion sort of each run by hi (signed compares), and one
// copy of each run of equal entries.
std::vector<Edge> reference_edges(const std::vector<Face>& faces) {
    // Three entries per face go in, duplicates included; a side shared by two faces stays double
    // until the last loop.
    std::vector<Edge> e;
    for (const Face& f : faces) {
        const uint32_t sides[3][2] = {{f.a, f.b}, {f.b, f.c}, {f.c, f.a}};
        for (const auto& s : sides) {
            // Orientation compares unsigned while the sorts below compare signed. The side
            // (0x80000005, 3) is therefore stored as lo 3, hi 0x80000005, yet that hi sorts ahead
            // of 7 within the run of lo 3.
            e.push_back(s[0] >= s[1] ? Edge{s[1], s[0]} : Edge{s[0], s[1]});
        }
    }
    auto less_lo = [](const Edge& a, const Edge& b) { return int32_t(a.lo) < int32_t(b.lo); };
    auto less_hi = [](const Edge& a, const Edge& b) { return int32_t(a.hi) < int32_t(b.hi); };
    for (size_t i = 1; i < e.size(); ++i) {
        Edge x = e[i];
        size_t j = i;
        // The strict compare stops at an equal lo, which keeps equal entries in face order.
        for (; j > 0 && less_lo(x, e[j - 1]); --j) e[j] = e[j - 1];
        e[j] = x;
    }
    // Each pass takes one run of equal lo, [start, end), and sorts it by hi. The bound j > start
    // keeps an entry from moving into the run before it.
    for (size_t start = 0; start < e.size();) {
        size_t end = start + 1;
        while (end < e.size() && e[end].lo == e[start].lo) ++end;
        for (size_t i = start + 1; i < end; ++i) {
            Edge x = e[i];
            size_t j = i;
            for (; j > start && less_hi(x, e[j - 1]); --j) e[j] = e[j - 1];
            e[j] = x;
        }
        start = end;
    }
    std::vector<Edge> table;
    for (size_t i = 0; i < e.size(); ++i) {
        // After both sorts equal entries are neighbours, so keeping the last of each group removes
        // all duplicates. The size test comes first so that e[i + 1] is not read past the end.
        if (i + 1 == e.size() || !(e[i + 1] == e[i])) table.push_back(e[i]);
    }
    return table;
}

std::vector<Edge> build(const std::vector<Face>& faces, uint32_t vertex_count = 0) {
    std::vector<Float3> vertices(vertex_count, Float3{0, 0, 0});
    TestObject t(vertices, faces);
    // build_edges returns the number of edges and leaves storing it to the caller, so the count
    // has to be set before the table is read back.
    t.object.edge_count = build_edges(t.object, Feedback{});
    return t.edges();
}

}  // namespace

TEST(BuildEdges, SmallMeshesGiveTheirSortedDistinctSides) {
    struct Case {
        const char* name;
        std::vector<Face> faces;
        std::vector<Edge> edges;
    } cases[] = {
        {"single triangle", {{0, 1, 2}}, {{0, 1}, {0, 2}, {1, 2}}},
        {"reversed triangle", {{2, 1, 0}}, {{0, 1}, {0, 2}, {1, 2}}},
        {"two sharing a side", {{0, 1, 2}, {2, 1, 3}}, {{0, 1}, {0, 2}, {1, 2}, {1, 3}, {2, 3}}},
        {"degenerate (4,4,7)", {{4, 4, 7}}, {{4, 4}, {4, 7}}},
        {"all corners equal", {{3, 3, 3}}, {{3, 3}}},
        {"same face twice", {{5, 0, 9}, {9, 5, 0}}, {{0, 5}, {0, 9}, {5, 9}}},
        {"no faces", {}, {}},
    };
    for (const Case& c : cases) {
        // Ten vertices cover the highest index used in the cases, 9.
        std::vector<Edge> edges = build(c.faces, 10);
        EXPECT_EQ(describe(edges), describe(c.edges)) << c.name;
    }
}

TEST(BuildEdges, ClosedMeshesHaveThreeHalvesEdgesPerFace) {
    std::vector<Face> tetrahedron = {{0, 1, 2}, {0, 3, 1}, {1, 3, 2}, {2, 3, 0}};
    EXPECT_EQ(build(tetrahedron, 4).size(), 6u);
    // On a closed surface each side belongs to two faces, which gives 3 * faces / 2 edges. For 3
    // rings the second argument is 5 + 3 % 7 = 8, making 48 faces and 72 edges.
    for (uint32_t rings : {3u, 4u, 17u, 64u}) {
        TestMesh torus = make_torus(rings, 5 + rings % 7);
        std::vector<Edge> edges = build(torus.faces, uint32_t(torus.vertices.size()));
        EXPECT_EQ(edges.size(), 3 * torus.faces.size() / 2) << rings;
    }
}

TEST(BuildEdges, MatchesTheInsertionSortTableOnRandomMeshes) {
    struct Case {
        // Five vertices allow at most 15 distinct pairs, equal corners included, so the 120 sides
        // of the first case are mostly duplicates. The last case has vertex numbers that no longer
        // fit in 16 bits. Face counts stay small because the reference sort is quadratic.
        uint32_t vertex_count, face_count, seed;
    } cases[] = {{5, 40, 1}, {60, 1000, 2}, {2000, 2500, 3}, {70000, 1200, 4}};
    for (const Case& c : cases) {
        TestMesh mesh = make_random_mesh(c.vertex_count, c.face_count, c.seed);
        std::vector<Edge> edges = build(mesh.faces, c.vertex_count);
        ASSERT_EQ(describe(edges), describe(reference_edges(mesh.faces))) << c.vertex_count;
    }
}

TEST(BuildEdges, IndicesBeyondTheObjectStillGiveTheSignedSortedTable) {
    // Not sound objects (no such vertices), but the table never reads vertices: the
    // signed order puts 0x80000000 and above before 0.
    const std::vector<Face> cases[] = {
        {{0x80000005u, 3, 0xFFFFFFFFu}, {7, 0x80000005u, 3}, {1, 2, 0x90000000u}},
        {{5, 100000000u, 2}, {2, 5, 100000000u}, {0, 1, 2}},
    };
    for (const std::vector<Face>& faces : cases) {
        EXPECT_EQ(describe(build(faces, 10)), describe(reference_edges(faces)));
    }
}

TEST(BuildEdges, AVertexOfHighDegreeKeepsItsSidesInOrder) {
    // A fan of 600 faces around vertex 0, listed in a scrambled order.
    std::vector<Face> fan;
    for (uint32_t i = 0; i < 600; ++i) {
        // 257 shares no factor with 600, so k takes each value from 0 to 599 once.
        uint32_t k = (i * 257) % 600;
        // Odd k puts the hub second instead of first, so spokes arrive in both directions: i = 1
        // gives k = 257 and the face {258, 0, 259}. The modulo closes the ring, as k = 599 joins
        // rim vertex 600 to 1. That leaves 600 spokes and 600 rim sides.
        fan.push_back({k % 2 ? k + 1 : 0, k % 2 ? 0 : k + 1, (k + 1) % 600 + 1});
    }
    std::vector<Edge> edges = build(fan, 601);
    EXPECT_EQ(describe(edges), describe(reference_edges(fan)));
    EXPECT_EQ(edges.size(), 1200u);
}

TEST(BuildEdges, ShowsItsStatusAndReplacesTheBlock) {
    TestMesh torus = make_torus(8, 9);
    TestObject t(torus.vertices, torus.faces);
    FeedbackLog log;
    Edge* before = t.object.edges;
    t.object.edge_count = build_edges(t.object, log.feedback());
    EXPECT_EQ(log.events, (std::vector<std::string>{"status:Calculating edges ..", "clear"}));
    EXPECT_NE(t.object.edges, nullptr);
    EXPECT_NE(t.object.edges, before);
    EXPECT_EQ(t.object.edge_count, 216u);
}

TEST(BuildEdges, MemoryFailLeavesNoTable) {
    TestMesh torus = make_torus(100, 100);  // the new block needs 24 * 20000 + 65536 bytes
    TestObject t(torus.vertices, torus.faces);
    // A full table is built first, so the null pointer expected after the failure shows that the
    // earlier table does not survive it.
    t.object.edge_count = build_edges(t.object, Feedback{});
    ASSERT_EQ(t.object.edge_count, 30000u);
    FeedbackLog log;
    // 100000 bytes is far below the 545536 needed. The limit outlives the call, so it is reset
    // before any expectation runs and can end the test early.
    platform::set_block_size_limit(100000);
    t.object.edge_count = build_edges(t.object, log.feedback());
    platform::set_block_size_limit(0);
    EXPECT_EQ(t.object.edge_count, 0u);
    EXPECT_EQ(t.object.edges, nullptr);
    EXPECT_EQ(log.events,
              (std::vector<std::string>{"status:Calculating edges ..", "message:Memory fail.", "clear"}));
    t.object.edge_count = build_edges(t.object, Feedback{});  // and it recovers
    EXPECT_EQ(t.object.edge_count, 30000u);
}
