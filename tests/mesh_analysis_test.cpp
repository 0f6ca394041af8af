// Chunks, collided edges and the smoothing of inside edges: hand-made cases, and the
// equality of the near-linear passes with plain quadratic walks over all faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <random>
#include <vector>

#include "mesh/analysis.h"
#include "mesh/face_box_tree.h"
#include "mesh/prepare_object.h"
#include "mesh_test_meshes.h"
#include "platform/platform.h"
#include "services/worker_group.h"

namespace {

// ---- Plain references, written step by step as the passes are defined ----

// Number of distinct vertex indices two faces share.
int shared_indices(const Face& q, const Face& c) {
    uint32_t s[3] = {q.a, q.b, q.c};
    std::sort(s, s + 3);
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        if (i > 0 && s[i] == s[i - 1]) continue;
        if (c.a == s[i] || c.b == s[i] || c.c == s[i]) ++n;
    }
    return n;
}

// Seeds in face order, a queue per seed, candidates after the seed that share one or two
// indices with the queue entry.
std::vector<uint32_t> reference_chunks(const std::vector<Face>& faces, uint32_t& count) {
    const uint32_t n = uint32_t(faces.size());
    std::vector<uint32_t> number(n, 0);
    std::vector<bool> visited(n, false);
    count = 0;
    for (uint32_t seed = 0; seed < n; ++seed) {
        if (visited[seed]) continue;
        ++count;
        visited[seed] = true;
        number[seed] = count;
        std::deque<uint32_t> queue{seed};
        while (!queue.empty()) {
            const uint32_t q = queue.front();
            queue.pop_front();
            for (uint32_t c = seed + 1; c < n; ++c) {
                if (visited[c]) continue;
                const int shared = shared_indices(faces[q], faces[c]);
                if (shared == 1 || shared == 2) {
                    visited[c] = true;
                    number[c] = count;
                    queue.push_back(c);
                }
            }
        }
    }
    return number;
}

// For every edge, the first face in order passing the corner, parallel and volume tests.
std::vector<uint32_t> reference_first_hits(const MeshObject& o) {
    std::vector<uint32_t> hits(o.edge_count, NO_HIT);
    for (uint32_t i = 0; i < o.edge_count; ++i) {
        const Edge e = o.edges[i];
        const Float3 a = o.vertices[e.lo], b = o.vertices[e.hi];
        Float3 d = {a.x - b.x, a.y - b.y, a.z - b.z};
        const float r = 1.0f / std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        d = {d.x * r, d.y * r, d.z * r};
        for (uint32_t f = 0; f < o.face_count; ++f) {
            const Face& face = o.faces[f];
            if (face.a == e.lo || face.b == e.lo || face.c == e.lo || face.a == e.hi || face.b == e.hi ||
                face.c == e.hi)
                continue;
            const Float3 n = o.face_normals[f];
            if (!(std::fabs(double(n.x) * d.x + double(n.y) * d.y + double(n.z) * d.z) >=
                  double(PARALLEL_LIMIT)))
                continue;  // parallel, or no direction at all
            if (segment_hits_triangle(a, b, o.vertices[face.a], o.vertices[face.b], o.vertices[face.c])) {
                hits[i] = f;
                break;
            }
        }
    }
    return hits;
}

// Smoothing from the reference hits: every edge in order writes its new position.
std::vector<Float3> reference_smoothed(const MeshObject& o, const std::vector<uint32_t>& hits) {
    std::vector<Float3> v(o.vertices, o.vertices + o.vertex_count);
    std::vector<Float3> out = v;
    for (uint32_t i = 0; i < o.edge_count; ++i) {
        if (hits[i] == NO_HIT) continue;
        const Edge e = o.edges[i];
        const Float3 a = v[e.lo], b = v[e.hi], n = o.face_normals[hits[i]];
        const Float3 x = line_plane_point(a, b, v[o.faces[hits[i]].a], n);
        const Float3 ab = {b.x - a.x, b.y - a.y, b.z - a.z};
        const float r = PULL_DEPTH * (1.0f / std::sqrt(ab.x * ab.x + ab.y * ab.y + ab.z * ab.z));
        const Float3 s = {ab.x * r, ab.y * r, ab.z * r};
        const double front =
            (double(x.x) - a.x) * n.x + (double(x.y) - a.y) * n.y + (double(x.z) - a.z) * n.z;
        if (front < 0.0)
            out[e.hi] = {x.x + s.x, x.y + s.y, x.z + s.z};
        else
            out[e.lo] = {x.x - s.x, x.y - s.y, x.z - s.z};
    }
    return out;
}

// ---- Fixtures ----

// A cube of half size h around c, faces outward; the top face is split along x = y.
void add_cube(TestMesh& m, Float3 c, float h) {
    const uint32_t base = uint32_t(m.vertices.size());
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({c.x + ((i & 1) ? h : -h), c.y + ((i & 2) ? h : -h), c.z + ((i & 4) ? h : -h)});
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        m.faces.push_back({base + q[0], base + q[1], base + q[2]});
        m.faces.push_back({base + q[0], base + q[2], base + q[3]});
    }
}

void prepare_without_fit(MeshObject& o) { prepare_derived_arrays(o, 0, false, Feedback{}); }

std::vector<uint32_t> fast_first_hits(MeshObject& o) {
    std::vector<uint32_t> hits(o.edge_count);
    FaceBoxTree tree(o.face_count, Feedback{});
    EXPECT_TRUE(build_face_box_tree(o, tree));
    find_first_hits(o, tree, ALL_PARTS, hits.data());
    return hits;
}

bool bit(const AnalysisResults& r, uint32_t e) { return (r.collided_edge_bits[e >> 3] >> (e & 7)) & 1; }

uint32_t edge_index(const MeshObject& o, uint32_t lo, uint32_t hi) {
    for (uint32_t i = 0; i < o.edge_count; ++i)
        if (o.edges[i].lo == lo && o.edges[i].hi == hi) return i;
    ADD_FAILURE() << "no edge " << lo << "-" << hi;
    return 0;
}

// Runs "Ma Coll Ed" on the object as the command does.
bool mark(const MeshObject& o, AnalysisResults& r) {
    r.collided_edge_bits = static_cast<uint8_t*>(obtain_object_block(o.edge_count / 8 + 32, Feedback{}));
    return find_collided_edges(o, r, Feedback{});
}

// Results released at the end of their test.
struct HeldResults : AnalysisResults {
    ~HeldResults() {
        release_chunk_ids(*this);
        release_collided_edge_bits(*this);
    }
};

}  // namespace

// ---- segment_hits_triangle and line_plane_point ----

TEST(SegmentHitsTriangle, CasesIncludingTheSignBitOfExactZeros) {
    const Float3 p0 = {0, 0, 0}, p1 = {1, 0, 0}, p2 = {0, 1, 0};
    struct Case {
        Float3 a, b;
        bool hit;
        const char* what;
    } cases[] = {
        {{0.25f, 0.25f, -1}, {0.25f, 0.25f, 1}, true, "through the inside"},
        {{0.25f, 0.25f, 1}, {0.25f, 0.25f, -1}, true, "through the inside, reversed"},
        {{0.8f, 0.8f, -1}, {0.8f, 0.8f, 1}, false, "through the plane outside the triangle"},
        {{0.25f, 0.25f, 0.5f}, {0.25f, 0.25f, 1}, false, "both ends on one side"},
        {{0.2f, 0.2f, -1}, {0.3f, 0.2f, -0.5f}, false, "both ends on the other side"},
        // An end exactly in the plane has volume +0 here, which counts as the side of the
        // points below the plane (positive volume): touching from above is a crossing,
        // touching from below is not.
        {{0.25f, 0.25f, 0}, {0.25f, 0.25f, 1}, true, "ends on the plane, other end above"},
        {{0.25f, 0.25f, 0}, {0.25f, 0.25f, -1}, false, "ends on the plane, other end below"},
        {{-1, 0.25f, 0}, {2, 0.25f, 0}, false, "lies in the plane"},
    };
    for (const Case& c : cases) EXPECT_EQ(segment_hits_triangle(c.a, c.b, p0, p1, p2), c.hit) << c.what;

    // The same triangle stored with z = -0 (as files write "-0.000000"): the volume of an
    // end on the plane is then -0, which counts as negative, and the sides swap.
    const Float3 q0 = {0, 0, -0.0f}, q1 = {1, 0, -0.0f}, q2 = {0, 1, -0.0f};
    EXPECT_FALSE(segment_hits_triangle({0.25f, 0.25f, 0}, {0.25f, 0.25f, 1}, q0, q1, q2));
    EXPECT_TRUE(segment_hits_triangle({0.25f, 0.25f, 0}, {0.25f, 0.25f, -1}, q0, q1, q2));
}

TEST(SegmentHitsTriangle, AFarSmallFaceIsNotCrossedByRounding) {
    // An edge a long way from a face 1e-3 across, nearly in the face's plane and pointing
    // at it: the exact volumes put both ends on one side.
    const Float3 p0 = {0.0f, 0.0f, 0.0f}, p1 = {0.001f, 0.0f, 0.0f}, p2 = {0.0f, 0.001f, 0.0f};
    std::mt19937 random(5);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    int crossings = 0;
    for (int i = 0; i < 20000; ++i) {
        const float h = 1e-6f * u(random);  // height above the plane, both ends the same sign
        const Float3 a = {0.9f + 0.05f * u(random), 0.5f + 0.05f * u(random), h};
        const Float3 b = {a.x - 0.0005f * a.x, a.y - 0.0005f * a.y, h * (1.0f + 1e-3f)};
        crossings += segment_hits_triangle(a, b, p0, p1, p2);
    }
    EXPECT_EQ(crossings, 0);
}

TEST(LinePlanePoint, MeetsThePlane) {
    const Float3 x = line_plane_point({1, 2, -1}, {1, 2, 3}, {5, 5, 0.5f}, {0, 0, 1});
    EXPECT_FLOAT_EQ(x.x, 1);
    EXPECT_FLOAT_EQ(x.y, 2);
    EXPECT_FLOAT_EQ(x.z, 0.5f);
    const Float3 n = {0.6f, 0.0f, 0.8f};  // plane 0.6 x + 0.8 z = 0.8 through (0, 0, 1)
    const Float3 y = line_plane_point({0, 0, 0}, {1, 1, 1}, {0, 0, 1}, n);
    EXPECT_NEAR(0.6 * y.x + 0.8 * y.z, 0.8, 1e-6);
    EXPECT_NEAR(y.x, y.y, 1e-7);
    EXPECT_NEAR(y.y, y.z, 1e-7);
}

// ---- find_chunks ----

TEST(FindChunks, TwoCubesWhateverTheFaceOrder) {
    TestMesh m;
    add_cube(m, {0, 0, 0}, 1);
    add_cube(m, {5, 0, 0}, 1);
    std::mt19937 random(3);
    for (int round = 0; round < 4; ++round) {
        std::vector<Face> faces = m.faces;
        if (round > 0) std::shuffle(faces.begin(), faces.end(), random);
        TestObject t(m.vertices, faces);
        HeldResults results;
        ASSERT_TRUE(find_chunks(t.object, results, Feedback{}));
        EXPECT_EQ(results.chunk_count, 2u);
        EXPECT_EQ(results.chunk_ids_count, 24u);
        const bool first_is_cube_0 = faces[0].a < 8;
        for (uint32_t f = 0; f < 24; ++f)
            EXPECT_EQ(results.chunk_ids[f], (faces[f].a < 8) == first_is_cube_0 ? 1 : 2) << f;
    }
}

TEST(FindChunks, PartsTouchingInOneVertexAreOneChunk) {
    TestMesh m;
    add_cube(m, {0, 0, 0}, 1);
    add_cube(m, {2, 2, 2}, 1);
    // The second cube's corner (1, 1, 1) becomes the first cube's vertex 7.
    for (Face& f : m.faces) {
        if (f.a == 8) f.a = 7;
        if (f.b == 8) f.b = 7;
        if (f.c == 8) f.c = 7;
    }
    TestObject t(m.vertices, m.faces);
    HeldResults results;
    ASSERT_TRUE(find_chunks(t.object, results, Feedback{}));
    EXPECT_EQ(results.chunk_count, 1u);
}

TEST(FindChunks, NumbersWrapAtSixteenBitsButAreAllCounted) {
    TestMesh m;
    const uint32_t n = 65538;
    for (uint32_t f = 0; f < n; ++f) {
        m.vertices.push_back({float(f), 0, 0});
        m.vertices.push_back({float(f), 1, 0});
        m.vertices.push_back({float(f), 0, 1});
        m.faces.push_back({3 * f, 3 * f + 1, 3 * f + 2});
    }
    TestObject t(m.vertices, m.faces);
    HeldResults results;
    ASSERT_TRUE(find_chunks(t.object, results, Feedback{}));
    EXPECT_EQ(results.chunk_count, n);
    EXPECT_EQ(results.chunk_ids[0], 1);
    EXPECT_EQ(results.chunk_ids[65534], 65535);
    EXPECT_EQ(results.chunk_ids[65535], 0);  // component 65536
    EXPECT_EQ(results.chunk_ids[65536], 1);  // component 65537
}

TEST(FindChunks, EqualsTheSearchOnRandomMeshes) {
    // Few vertices for many faces: repeated index sets, faces naming a vertex twice or
    // three times, and components of every size.
    const struct {
        uint32_t vertices, faces;
    } sizes[] = {{30, 12}, {200, 90}, {1000, 400}, {60, 200}, {5000, 1500}};
    uint32_t seed = 1;
    for (const auto& s : sizes) {
        TestMesh m = make_random_mesh(s.vertices, s.faces, seed++);
        // Duplicates of some faces in other windings, so that equal index sets meet.
        for (uint32_t f = 0; f < s.faces / 10; ++f) {
            const Face g = m.faces[(f * 7) % s.faces];
            m.faces.push_back({g.c, g.a, g.b});
        }
        TestObject t(m.vertices, m.faces);
        HeldResults results;
        ASSERT_TRUE(find_chunks(t.object, results, Feedback{}));
        uint32_t count = 0;
        const std::vector<uint32_t> expected = reference_chunks(m.faces, count);
        EXPECT_EQ(results.chunk_count, count);
        for (uint32_t f = 0; f < m.faces.size(); ++f)
            ASSERT_EQ(results.chunk_ids[f], uint16_t(expected[f])) << "face " << f;
    }
}

TEST(FindChunks, DuplicateFacesJoinOnlyThroughAThirdFace) {
    // Faces 0 and 1 have the same three indices: alone they are two chunks; a face
    // touching one of their vertices joins all three.
    TestMesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}, {6, 5, 5}};
    m.faces = {{0, 1, 2}, {0, 2, 1}};
    {
        TestObject t(m.vertices, m.faces);
        HeldResults results;
        ASSERT_TRUE(find_chunks(t.object, results, Feedback{}));
        EXPECT_EQ(results.chunk_count, 2u);
    }
    m.faces.push_back({2, 3, 4});
    TestObject t(m.vertices, m.faces);
    HeldResults results;
    ASSERT_TRUE(find_chunks(t.object, results, Feedback{}));
    EXPECT_EQ(results.chunk_count, 1u);
}

// ---- collided edges and smoothing ----

TEST(CollidedEdges, AClosedMeshHasNone) {
    TestMesh torus = make_torus(24, 16, 0.01f);
    TestObject t(torus.vertices, torus.faces);
    HeldResults results;
    prepare_without_fit(t.object);
    ASSERT_TRUE(find_chunks(t.object, results, Feedback{}));
    EXPECT_EQ(results.chunk_count, 1u);
    ASSERT_TRUE(mark(t.object, results));
    EXPECT_EQ(results.collided_edge_count, 0u);
    EXPECT_EQ(results.collided_edge_bits_count, t.object.edge_count);
}

// A cube and a triangle poking out through its top face (z = 1): vertices 8 and 10 inside,
// 9 outside, the crossings off the top face's diagonal.
TestMesh make_poke_mesh() {
    TestMesh m;
    add_cube(m, {0, 0, 0}, 1);
    m.vertices.push_back({0.3f, 0.1f, 0.5f});
    m.vertices.push_back({0.3f, 0.1f, 2.0f});
    m.vertices.push_back({0.5f, 0.2f, 0.4f});
    m.faces.push_back({8, 9, 10});
    return m;
}

TEST(CollidedEdges, AnEdgePokingThroughAFaceIsMarked) {
    TestMesh m = make_poke_mesh();
    TestObject t(m.vertices, m.faces);
    HeldResults results;
    prepare_without_fit(t.object);
    ASSERT_TRUE(mark(t.object, results));
    EXPECT_EQ(results.collided_edge_count, 2u);
    EXPECT_TRUE(bit(results, edge_index(t.object, 8, 9)));
    EXPECT_TRUE(bit(results, edge_index(t.object, 9, 10)));
    EXPECT_FALSE(bit(results, edge_index(t.object, 8, 10)));
}

TEST(SmoothInsideEdges, PullsTheEndBehindTheFaceToJustBehindIt) {
    TestMesh m = make_poke_mesh();
    TestObject t(m.vertices, m.faces);
    prepare_without_fit(t.object);
    const Float3 top = {0, 0, 1};
    // Edge 8-9: the lower end 8 is behind the face and moves. Edge 9-10: end 9 is in
    // front, so the other end, 10, moves.
    struct Expect {
        uint32_t from, moved;
    } expect[] = {{9, 8}, {9, 10}};
    std::vector<Float3> before(m.vertices);
    EXPECT_EQ(smooth_inside_edges(t.object, Feedback{}), 2u);
    for (const Expect& e : expect) {
        const Float3 a = before[e.from], b = before[e.moved];
        const double s = (1.0 - a.z) / (b.z - a.z);
        const double x[3] = {a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), 1.0};
        const Float3 p = t.object.vertices[e.moved];
        const double d[3] = {p.x - x[0], p.y - x[1], p.z - x[2]};
        const double length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        EXPECT_NEAR(length, PULL_DEPTH, 1e-6) << e.moved;
        EXPECT_LT(d[0] * top.x + d[1] * top.y + d[2] * top.z, 0.0) << "behind the face";
        // On the edge's line, towards the moved end's old side.
        const double ab[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
        const double abl = std::sqrt(ab[0] * ab[0] + ab[1] * ab[1] + ab[2] * ab[2]);
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(d[k], PULL_DEPTH * ab[k] / abl, 1e-6);
    }
    EXPECT_EQ(std::memcmp(&t.object.vertices[9], &before[9], 12), 0);
    for (uint32_t v = 0; v < 8; ++v) EXPECT_EQ(std::memcmp(&t.object.vertices[v], &before[v], 12), 0);
}

TEST(CollidedEdges, AnEdgeInThePlaneOfAFaceIsNotMarked) {
    TestMesh m;
    add_cube(m, {0, 0, 0}, 1);
    // A standing triangle whose lower side lies in the top plane across the top face.
    m.vertices.push_back({0.2f, -0.5f, 1.0f});
    m.vertices.push_back({0.6f, 0.9f, 1.0f});
    m.vertices.push_back({0.4f, 0.2f, 3.0f});
    m.faces.push_back({8, 9, 10});
    TestObject t(m.vertices, m.faces);
    HeldResults results;
    prepare_without_fit(t.object);
    ASSERT_TRUE(mark(t.object, results));
    EXPECT_FALSE(bit(results, edge_index(t.object, 8, 9)));
}

TEST(CollidedEdges, AnEdgeOfZeroLengthIsNeverMarked) {
    // Vertices 0 and 1 are one point on a side of face 1, their zeros differing in sign.
    // The edge 0-1 has no direction; its two volumes against face 1 differ only by the
    // signs of zeros, and taken at face value they put its ends on opposite sides.
    TestMesh m;
    m.vertices = {{0, 0, -0.0f}, {0, -0.0f, 0}, {0.5f, 2, 0.1f}, {1, 0, 1}, {-1, -0.0f, -1}, {-1, -1, -1}};
    m.faces = {{0, 1, 2}, {3, 4, 5}};
    TestObject t(m.vertices, m.faces);
    HeldResults results;
    prepare_without_fit(t.object);
    ASSERT_TRUE(
        segment_hits_triangle(m.vertices[0], m.vertices[1], m.vertices[3], m.vertices[4], m.vertices[5]));
    ASSERT_TRUE(mark(t.object, results));
    EXPECT_FALSE(bit(results, edge_index(t.object, 0, 1)));
}

TEST(CollidedEdges, FastFormEqualsTheWalkOverAllFaces) {
    // A soup of random triangles (many crossings), two tori pushed into each other, a
    // jittered self-crossing torus, overlapping axis-aligned cubes and a mesh with a tiny
    // and a huge face.
    std::vector<TestMesh> meshes;
    meshes.push_back(make_random_mesh(300, 400, 11));
    meshes.push_back(make_random_mesh(40, 300, 12));
    {
        TestMesh a = make_torus(30, 12, 0.02f, 4), b = make_torus(20, 10, 0.02f, 5);
        for (Float3& p : b.vertices) p = {p.x + 0.5f, p.z, p.y};
        const uint32_t base = uint32_t(a.vertices.size());
        a.vertices.insert(a.vertices.end(), b.vertices.begin(), b.vertices.end());
        for (const Face& f : b.faces) a.faces.push_back({f.a + base, f.b + base, f.c + base});
        meshes.push_back(a);
    }
    meshes.push_back(make_torus(40, 30, 0.3f, 6));
    {
        // Axis-aligned cubes overlapping on whole planes: exact zero volumes everywhere.
        TestMesh m;
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) add_cube(m, {float(i), float(j), 0.5f * float(i + j)}, 1);
        meshes.push_back(m);
    }
    {
        TestMesh m = make_random_mesh(100, 150, 13);
        m.vertices.push_back({1e-4f, 1e-4f, 1e-4f});
        m.vertices.push_back({2e-4f, 1e-4f, 1e-4f});
        m.vertices.push_back({1e-4f, 2e-4f, 1e-4f});
        m.vertices.push_back({-50, -50, 0.1f});
        m.vertices.push_back({50, -50, 0.2f});
        m.vertices.push_back({0, 50, -0.1f});
        m.faces.push_back({100, 101, 102});
        m.faces.push_back({103, 104, 105});
        meshes.push_back(m);
    }
    for (size_t k = 0; k < meshes.size(); ++k) {
        TestObject t(meshes[k].vertices, meshes[k].faces);
        prepare_without_fit(t.object);
        const std::vector<uint32_t> expected = reference_first_hits(t.object);
        const uint32_t marked =
            uint32_t(std::count_if(expected.begin(), expected.end(), [](uint32_t h) { return h != NO_HIT; }));
        EXPECT_GT(marked, 0u) << "mesh " << k << " has crossings";
        EXPECT_EQ(fast_first_hits(t.object), expected) << "mesh " << k;

        {
            HeldResults results;
            ASSERT_TRUE(mark(t.object, results));
            EXPECT_EQ(results.collided_edge_count, marked) << "mesh " << k;
            for (uint32_t e = 0; e < t.object.edge_count; ++e)
                ASSERT_EQ(bit(results, e), expected[e] != NO_HIT) << "mesh " << k << " edge " << e;
        }
        const std::vector<Float3> smoothed = reference_smoothed(t.object, expected);
        smooth_inside_edges(t.object, Feedback{});
        EXPECT_TRUE(same_bits(smoothed.data(), t.object.vertices, 12 * smoothed.size())) << "mesh " << k;
    }
}

TEST(CollidedEdges, FastFormEqualsTheWalkAtAnyScaleAndPlace) {
    // The boxes are widened relative to the largest coordinate: tiny and huge objects and
    // one far from the origin (coarse float steps) must still find the same faces.
    const struct { float scale, shift; } placements[] = {{1e-6f, 0}, {1e6f, 0}, {1, 3000}, {0.001f, -0.5f}};
    for (const auto& p : placements) {
        TestMesh m = make_random_mesh(200, 300, 21);
        for (Float3& v : m.vertices) v = {v.x * p.scale + p.shift, v.y * p.scale, v.z * p.scale - p.shift};
        TestObject t(m.vertices, m.faces);
        prepare_without_fit(t.object);
        const std::vector<uint32_t> expected = reference_first_hits(t.object);
        EXPECT_GT(std::count_if(expected.begin(), expected.end(), [](uint32_t h) { return h != NO_HIT; }), 0)
            << p.scale << " " << p.shift;
        EXPECT_EQ(fast_first_hits(t.object), expected) << p.scale << " " << p.shift;
    }
}

TEST(Analysis, WithoutMemoryNothingChanges) {
    TestMesh m = make_poke_mesh();
    TestObject t(m.vertices, m.faces);
    prepare_without_fit(t.object);
    HeldResults results;
    ASSERT_TRUE(find_chunks(t.object, results, Feedback{}));
    uint16_t* previous_ids = results.chunk_ids;
    const std::vector<Float3> before(t.object.vertices, t.object.vertices + t.object.vertex_count);

    platform::set_block_size_limit(64);  // every work block fails
    FeedbackLog log;
    EXPECT_FALSE(find_chunks(t.object, results, log.feedback()));
    EXPECT_EQ(results.chunk_ids, previous_ids);
    EXPECT_EQ(results.chunk_count, 2u);  // the cube and the triangle
    EXPECT_EQ(smooth_inside_edges(t.object, log.feedback()), 0u);
    results.collided_edge_bits = static_cast<uint8_t*>(obtain_object_block(32, Feedback{}));
    EXPECT_FALSE(find_collided_edges(t.object, results, log.feedback()));
    EXPECT_EQ(results.collided_edge_count, 0u);
    platform::set_block_size_limit(0);

    EXPECT_TRUE(same_bits(before.data(), t.object.vertices, 12 * before.size()));
    EXPECT_NE(std::find(log.events.begin(), log.events.end(), "message:Memory fail."), log.events.end());
    EXPECT_EQ(log.events.back(), "clear");
}
