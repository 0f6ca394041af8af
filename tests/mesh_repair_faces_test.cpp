// Inside, degenerate and cracked faces: hand-made cases and the equality of the crack pass
// with its plain quadratic form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "mesh/build_edges.h"
#include "mesh/normals.h"
#include "mesh/probe_coordinates.h"
#include "mesh/prepare_object.h"
#include "mesh/repair.h"
#include "mesh_test_meshes.h"
#include "repair_reference.h"

namespace {

std::vector<Face> faces_of(const MeshObject& o) { return std::vector<Face>(o.faces, o.faces + o.face_count); }

bool same_faces(const std::vector<Face>& a, const std::vector<Face>& b) {
    return a.size() == b.size() && same_bits(a.data(), b.data(), 12 * a.size());
}

std::string describe(const std::vector<Face>& faces) {
    std::string s;
    for (const Face& f : faces)
        s += "(" + std::to_string(f.a) + " " + std::to_string(f.b) + " " + std::to_string(f.c) + ")";
    return s;
}

// A closed cube of half size h around c, 12 outward faces, appended to the mesh.
void add_cube(TestMesh& mesh, float h, Float3 c = {0, 0, 0}) {
    const uint32_t base = uint32_t(mesh.vertices.size());
    for (int i = 0; i < 8; ++i)
        mesh.vertices.push_back({c.x + (i & 1 ? h : -h), c.y + (i & 2 ? h : -h), c.z + (i & 4 ? h : -h)});
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        mesh.faces.push_back({base + q[0], base + q[1], base + q[2]});
        mesh.faces.push_back({base + q[0], base + q[2], base + q[3]});
    }
}

TestMesh scaled(TestMesh mesh, float s) {
    for (Float3& p : mesh.vertices) p = {p.x * s, p.y * s, p.z * s};
    return mesh;
}

}  // namespace

TEST(RemoveInsideFaces, AClosedMeshInsideAnotherLosesAllItsFaces) {
    for (bool inner_first : {false, true}) {
        TestMesh mesh;
        if (inner_first) add_cube(mesh, 0.3f);
        add_cube(mesh, 0.9f);
        if (!inner_first) add_cube(mesh, 0.3f, {0.1f, 0, 0});
        TestObject o(mesh.vertices, mesh.faces);
        const std::vector<Face> outer(mesh.faces.begin() + (inner_first ? 12 : 0),
                                      mesh.faces.begin() + (inner_first ? 24 : 12));
        ASSERT_TRUE(remove_inside_faces(o.object, Feedback{}));
        EXPECT_TRUE(same_faces(faces_of(o.object), outer)) << describe(faces_of(o.object));
    }
}

TEST(RemoveInsideFaces, AnOpenSurfaceOfLargeFacesKeepsThemAll) {
    TestObject o({{-0.8f, -0.8f, 0}, {0.8f, -0.8f, 0}, {0.8f, 0.8f, 0}, {-0.8f, 0.8f, 0}, {0, 0, 0.2f}},
                 {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}});
    ASSERT_TRUE(remove_inside_faces(o.object, Feedback{}));
    EXPECT_EQ(o.object.face_count, 4u);
}

TEST(RemoveInsideFaces, AFaceTooSmallForThePixelsStaysOutsideTheCubeAndGoesInsideIt) {
    // Under two pixels across from every direction: each of its spans is shorter than four
    // pixels, so the filler only ever writes it with bits 24 to 31 set and the probe never
    // sees it. The rays decide: outside the cube they escape, inside they meet the cube.
    for (float at : {0.8f, 0.1f}) {
        TestMesh mesh;
        add_cube(mesh, 0.5f);
        const uint32_t t = uint32_t(mesh.vertices.size());
        mesh.vertices.push_back({at, at, at});
        mesh.vertices.push_back({at + 0.003f, at, at});
        mesh.vertices.push_back({at, at + 0.003f, at});
        mesh.faces.push_back({t, t + 1, t + 2});
        TestObject o(mesh.vertices, mesh.faces);
        ASSERT_TRUE(remove_inside_faces(o.object, Feedback{}));
        EXPECT_EQ(o.object.face_count, at > 0.5f ? 13u : 12u) << at;
    }
}

TEST(RemoveInsideFaces, EveryFaceOfAClosedConvexObjectStays) {
    // Slivers at the poles of a UV sphere lose every pixel they share with their
    // neighbours; a fine geodesic sphere has faces smaller than the pixels.
    struct Case {
        const char* name;
        TestMesh mesh;
    };
    const Case cases[] = {
        {"UV sphere of 30 rings by 1000 segments", make_uv_sphere(30, 1000)},
        {"geodesic sphere of 20 * 40^2 faces", make_geodesic_sphere(40)},
    };
    for (const Case& c : cases) {
        TestObject o(c.mesh.vertices, c.mesh.faces);
        ASSERT_TRUE(remove_inside_faces(o.object, Feedback{}));
        EXPECT_EQ(o.object.face_count, c.mesh.faces.size()) << c.name;
    }
}

TEST(RemoveInsideFaces, AFineSphereInsideAnotherGoesWhateverTheSizeOfItsFaces) {
    // Inner faces of about 1.7 and 15 square pixels: too small for the probe, and large
    // enough for it; and both spheres finer than the pixels, so that no face can ever show.
    struct Case {
        uint32_t outer_n;
        float outer_r;
        uint32_t inner_n;
        float inner_r;
    };
    for (const Case c : {Case{20, 1.0f, 30, 0.1f}, Case{20, 1.0f, 10, 0.3f}, Case{30, 0.15f, 15, 0.07f}}) {
        const TestMesh outer = make_geodesic_sphere(c.outer_n, c.outer_r);
        TestMesh mesh = outer;
        const TestMesh inner = make_geodesic_sphere(c.inner_n, c.inner_r);
        const uint32_t base = uint32_t(mesh.vertices.size());
        mesh.vertices.insert(mesh.vertices.end(), inner.vertices.begin(), inner.vertices.end());
        for (const Face& f : inner.faces) mesh.faces.push_back({f.a + base, f.b + base, f.c + base});
        TestObject o(mesh.vertices, mesh.faces);
        ASSERT_TRUE(remove_inside_faces(o.object, Feedback{}));
        EXPECT_TRUE(same_faces(faces_of(o.object), outer.faces)) << c.inner_n;
    }
}

TEST(RemoveInsideFaces, AFlatGridFinerThanTheProbeKeepsEveryFace) {
    // Cells of about 2 and 1.5 buffer pixels (490 pixels per unit): every face is in plain
    // view, most too small ever to show their number.
    struct Grid {
        int n;
        float half;
    };
    for (const Grid g : {Grid{100, 0.2f}, Grid{60, 0.1f}}) {
        TestMesh mesh;
        for (int i = 0; i <= g.n; ++i)
            for (int j = 0; j <= g.n; ++j)
                mesh.vertices.push_back({-g.half + 2 * g.half * i / g.n, -g.half + 2 * g.half * j / g.n, 0});
        for (uint32_t i = 0; i < uint32_t(g.n); ++i)
            for (uint32_t j = 0; j < uint32_t(g.n); ++j) {
                const uint32_t a = i * (g.n + 1) + j, b = a + 1, c = a + g.n + 1, d = c + 1;
                mesh.faces.push_back({a, b, d});
                mesh.faces.push_back({a, d, c});
            }
        TestObject o(mesh.vertices, mesh.faces);
        ASSERT_TRUE(remove_inside_faces(o.object, Feedback{}));
        EXPECT_EQ(o.object.face_count, mesh.faces.size()) << g.n;
    }
}

TEST(RemoveInsideFaces, AnyNumberOfWorkersGivesTheSameFaces) {
    TestMesh mesh = scaled(make_torus(24, 12, 0.05f, 3), 0.35f);
    const TestMesh inner = scaled(make_random_mesh(60, 200, 5), 0.04f);
    const uint32_t base = uint32_t(mesh.vertices.size());
    mesh.vertices.insert(mesh.vertices.end(), inner.vertices.begin(), inner.vertices.end());
    for (const Face& f : inner.faces) mesh.faces.push_back({f.a + base, f.b + base, f.c + base});
    std::vector<Face> results[3];
    const int workers[3] = {1, 3, 4};
    for (int i = 0; i < 3; ++i) {
        TestObject o(mesh.vertices, mesh.faces);
        ASSERT_TRUE(remove_inside_faces(o.object, Feedback{}, workers[i]));
        results[i] = faces_of(o.object);
    }
    EXPECT_LT(results[0].size(), mesh.faces.size());
    EXPECT_GT(results[0].size(), 0u);
    EXPECT_TRUE(same_faces(results[0], results[1]));
    EXPECT_TRUE(same_faces(results[0], results[2]));
}

TEST(RemoveInsideFaces, EqualsTheProbeDrawnInFullOnHiddenAndFineMeshes) {
    // The pass draws only the faces near those still undecided; the probe drawn in full
    // must give the same faces, for one worker and for four. One object: a closed box
    // holding a torus with a small random mesh inside it, a fine grid (cells of 1 to 2
    // pixels) and a small cube drawn after them; beside the box a soup of overlapping faces.
    TestMesh m;
    auto append = [&m](const TestMesh& part, Float3 at) {
        const uint32_t base = uint32_t(m.vertices.size());
        for (const Float3& p : part.vertices) m.vertices.push_back({p.x + at.x, p.y + at.y, p.z + at.z});
        for (const Face& f : part.faces) m.faces.push_back({f.a + base, f.b + base, f.c + base});
    };
    append(scaled(make_torus(24, 12, 0.05f, 3), 0.2f), {-0.2f, -0.2f, 0});
    append(scaled(make_random_mesh(60, 200, 5), 0.025f), {-0.2f, -0.2f, 0});
    TestMesh grid;
    const int n = 40;
    for (int i = 0; i <= n; ++i)
        for (int j = 0; j <= n; ++j) grid.vertices.push_back({0.2f * i / n, 0.25f * j / n, 0.05f * i / n});
    for (uint32_t i = 0; i < uint32_t(n); ++i)
        for (uint32_t j = 0; j < uint32_t(n); ++j) {
            const uint32_t a = i * (n + 1) + j, b = a + 1, c = a + n + 1, d = c + 1;
            grid.faces.push_back({a, b, d});
            grid.faces.push_back({a, d, c});
        }
    append(grid, {0.1f, 0.1f, 0});
    add_cube(m, 0.05f, {0.2f, -0.25f, 0.2f});
    add_cube(m, 0.5f);
    append(scaled(make_random_mesh(30, 60, 9), 0.06f), {0.75f, 0, 0});

    m = scaled(m, 0.6f);  // fewer pixels to draw; the grid's cells stay near a pixel
    const std::vector<Face> expected = reference_inside_faces(ReferenceMesh{m.vertices, m.faces});
    EXPECT_GT(reference_probe_unseen_count(ReferenceMesh{m.vertices, m.faces}), 100u)
        << "the rays decide many faces";
    EXPECT_LT(expected.size(), m.faces.size());
    EXPECT_GT(expected.size(), 12u + 60u);
    for (int workers : {1, 4}) {
        TestObject o(m.vertices, m.faces);
        ASSERT_TRUE(remove_inside_faces(o.object, Feedback{}, workers));
        EXPECT_TRUE(same_faces(faces_of(o.object), expected)) << workers << " workers";
    }
}

TEST(ProbeCoordinates, FourLaneFormsMatchTheirPlainTwinsBitForBit) {
    // Random vertices and matrices, with the values the rounding and saturation decide:
    // ties, the 16-bit ends, infinities and NaN; an odd count for the plain tail.
    std::mt19937 rng(4);
    std::uniform_real_distribution<float> unit(-1.2f, 1.2f), wide(-90.0f, 90.0f);
    const float nan = std::nanf(""), inf = INFINITY;
    std::vector<Float3> v;
    for (int i = 0; i < 999; ++i) v.push_back({unit(rng), unit(rng), i % 7 == 0 ? wide(rng) : unit(rng)});
    // (k + 0.5 - 500) / 490 lands on a tie or next to one; 65 and -67 beyond the 16-bit ends.
    for (float p : {0.5f / 490, 1.5f / 490, -0.5f / 490, 65.0f, -67.0f, inf, -inf, nan, 1e30f})
        v.push_back({p, -p, p});
    for (int trial = 0; trial < 20; ++trial) {
        float m[9];
        for (float& e : m) e = trial == 0 ? 0.0f : unit(rng);
        if (trial == 0) m[0] = m[4] = m[8] = 1.0f;
        std::vector<ScreenPoint> lanes(v.size()), plain(v.size());
        std::vector<float> lane_depths(v.size()), plain_depths(v.size());
        place_probe_vertices(uint32_t(v.size()), v.data(), m, lanes.data(), lane_depths.data());
        place_probe_vertices_plain(uint32_t(v.size()), v.data(), m, plain.data(), plain_depths.data());
        ASSERT_TRUE(same_bits(lanes.data(), plain.data(), 4 * v.size())) << trial;
        // A NaN depth fails every depth test whatever its payload, which the order of a
        // sum of NaNs decides: NaNs only need to be NaNs.
        for (size_t i = 0; i < v.size(); ++i)
            ASSERT_TRUE(same_bits(&lane_depths[i], &plain_depths[i], 4) ||
                        (std::isnan(lane_depths[i]) && std::isnan(plain_depths[i])))
                << trial << " " << i;
    }
    // Tile boxes over the points of many small faces around the buffer's edges and inside
    // it, where four pixels decide whether a face can hold a group, and of large ones.
    std::uniform_int_distribution<int> place(-40, 1040), near(-3, 3), far(-32768, 32767);
    std::vector<ScreenPoint> points;
    for (int i = 0; i < 3000; ++i) {
        const int x = place(rng), y = place(rng);
        for (int k = 0; k < 3; ++k) {
            const bool large = i % 10 == 0;
            points.push_back(make_screen_point(int16_t(large ? far(rng) : x + near(rng)),
                                               int16_t(large ? far(rng) : y + near(rng))));
        }
    }
    std::vector<Face> faces;
    for (uint32_t i = 0; i + 2 < points.size(); i += 3) faces.push_back({i, i + 1, i + 2});
    std::vector<uint32_t> boxes(faces.size()), plain_boxes(faces.size());
    std::vector<uint8_t> holds(faces.size()), plain_holds(faces.size());
    probe_tile_boxes(uint32_t(faces.size()), faces.data(), points.data(), boxes.data(), holds.data());
    probe_tile_boxes_plain(uint32_t(faces.size()), faces.data(), points.data(), plain_boxes.data(),
                           plain_holds.data());
    EXPECT_EQ(boxes, plain_boxes);
    EXPECT_EQ(holds, plain_holds);
    EXPECT_GT(std::count(holds.begin(), holds.end(), 1), 300);
    EXPECT_GT(std::count(boxes.begin(), boxes.end(), PROBE_NO_TILES), 50);
}

TEST(RemoveInsideFaces, StatusTextFramesThePass) {
    TestMesh mesh;
    add_cube(mesh, 0.5f);
    TestObject o(mesh.vertices, mesh.faces);
    FeedbackLog log;
    remove_inside_faces(o.object, log.feedback(), 2);
    EXPECT_EQ(log.events, (std::vector<std::string>{"status:Remove inside faces ..", "clear"}));
}

TEST(RemoveDegenerateFaces, DropsFacesNamingAVertexTwiceAndKeepsTheOrder) {
    struct Case {
        std::vector<Face> faces, expected;
    };
    const Case cases[] = {
        {{{0, 1, 2}, {2, 1, 3}}, {{0, 1, 2}, {2, 1, 3}}},
        {{{0, 0, 1}, {0, 1, 2}, {1, 2, 1}, {3, 3, 3}, {2, 0, 2}, {1, 3, 2}}, {{0, 1, 2}, {1, 3, 2}}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        std::vector<Face> faces = c.faces;
        faces.push_back({});
        const uint32_t kept = remove_degenerate_faces(faces.data(), uint32_t(c.faces.size()));
        faces.resize(kept);
        EXPECT_TRUE(same_faces(faces, c.expected)) << describe(faces);
    }
}

TEST(RemoveCracks, SplitsTheUnsplitNeighbourAtTheMidpointVertex) {
    // A unit square of two faces after face 0 alone was split in four: vertices 4, 5, 6
    // are the midpoints of 0-1, 1-2 and 0-2; face (0, 2, 3) still has the side 0-2.
    const std::vector<Float3> v = {{0, 0, 0},    {1, 0, 0},    {1, 1, 0},      {0, 1, 0},
                                   {0.5f, 0, 0}, {1, 0.5f, 0}, {0.5f, 0.5f, 0}};
    TestObject o(v, {{0, 4, 6}, {4, 5, 6}, {4, 1, 5}, {6, 5, 2}, {0, 2, 3}});
    prepare_derived_arrays(o.object, 0, false, Feedback{});
    FeedbackLog log;
    remove_cracks(o.object, log.feedback());
    EXPECT_EQ(log.events, (std::vector<std::string>{"status:Remove cracks ..", "clear"}));
    // (w, o, lo) = (6, 3, 0) turns towards +z like the face it replaces and stays;
    // (w, o, hi) = (6, 3, 2) turns the other way and is swapped.
    EXPECT_TRUE(
        same_faces(faces_of(o.object), {{0, 4, 6}, {4, 5, 6}, {4, 1, 5}, {6, 5, 2}, {6, 3, 0}, {3, 6, 2}}))
        << describe(faces_of(o.object));
}

TEST(RemoveCracks, WithoutMidpointVerticesNothingChanges) {
    TestMesh torus = scaled(make_torus(8, 6), 0.3f);
    TestObject o(torus.vertices, torus.faces);
    prepare_derived_arrays(o.object, 0, false, Feedback{});
    Face* before = o.object.faces;
    remove_cracks(o.object, Feedback{});
    EXPECT_EQ(o.object.faces, before) << "the block stays when nothing is appended";
    EXPECT_TRUE(same_faces(faces_of(o.object), torus.faces));
}

TEST(RemoveCracks, EqualsTheScanOfAllVerticesAndFacesAfterPartialTriangulation) {
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        // A closed torus split over part of the view, as "do triang." leaves it.
        ReferenceMesh mesh{};
        {
            TestMesh torus = make_torus(10 + seed, 8, 0.02f, seed);
            TestObject start(torus.vertices, torus.faces);
            prepare_object(start.object, 0, false, Feedback{});
            mesh.vertices.assign(start.object.vertices, start.object.vertices + start.object.vertex_count);
            mesh.faces = torus.faces;
            ReferenceView view{{-2.0f, -2.0f, 0.1f * float(seed) - 0.3f, 2.0f},
                               1.0f,
                               {1, 0, 0, 0, 1, 0, 0, 0, 1},
                               {0, 0},
                               seed % 2 == 0};
            reference_subdivide(mesh, start.edges(), view);
            reference_remove_unused(mesh);
        }
        TestObject o(mesh.vertices, mesh.faces);
        prepare_object(o.object, 0, false, Feedback{});
        o.object.face_count = remove_degenerate_faces(o.object.faces, o.object.face_count);
        ReferenceMesh reference{
            std::vector<Float3>(o.object.vertices, o.object.vertices + o.object.vertex_count),
            faces_of(o.object)};
        reference_remove_cracks(
            reference, o.edges(),
            std::vector<Float3>(o.object.face_normals, o.object.face_normals + o.object.face_count));
        const uint32_t before = o.object.face_count;
        remove_cracks(o.object, Feedback{});
        EXPECT_GT(o.object.face_count, before) << seed << ": the fixture has cracks";
        EXPECT_TRUE(same_faces(faces_of(o.object), reference.faces)) << seed;
    }
}

TEST(RemoveCracks, EqualsTheScanOnMeshesWithDoubledCornersAndStackedMidpoints) {
    for (uint32_t seed = 1; seed <= 30; ++seed) {
        TestMesh mesh = make_random_mesh(40, 60, seed);
        std::mt19937 random(seed);
        // Vertices at the midpoints of random sides, some twice, and faces naming one
        // vertex twice, so that splits meet again and degenerate faces are found.
        for (int i = 0; i < 30; ++i) {
            const Face& f = mesh.faces[random() % mesh.faces.size()];
            const Float3 a = mesh.vertices[f.a], b = mesh.vertices[i % 2 ? f.b : f.c];
            mesh.vertices.push_back({(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f});
            if (i % 5 == 0) mesh.vertices.push_back(mesh.vertices.back());
        }
        for (int i = 0; i < 6; ++i) {
            const uint32_t x = uint32_t(random() % mesh.vertices.size()), y = uint32_t(random() % 40);
            mesh.faces.push_back({x, x, y});
        }
        TestObject o(mesh.vertices, mesh.faces);
        prepare_derived_arrays(o.object, 0, false, Feedback{});
        ReferenceMesh reference{mesh.vertices, mesh.faces};
        reference_remove_cracks(
            reference, o.edges(),
            std::vector<Float3>(o.object.face_normals, o.object.face_normals + o.object.face_count));
        remove_cracks(o.object, Feedback{});
        EXPECT_TRUE(same_faces(faces_of(o.object), reference.faces)) << seed;
    }
}

TEST(RepairFaces, FacesNamingAVertexBeyondTheArrayAreNeverDrawnOrSplit) {
    // Vertex 4 sits at the midpoint of 0-1; face 1 names vertex 99, which does not exist.
    const std::vector<Float3> v = {
        {-0.8f, -0.8f, 0}, {0.8f, -0.8f, 0}, {0, 0.8f, 0}, {0, -0.9f, 0.1f}, {0, -0.8f, 0}};
    {
        TestObject o(v, {{0, 1, 2}, {0, 1, 99}});
        o.object.edge_count = build_edges(o.object, Feedback{});
        compute_face_normals(o.object, ALL_PARTS);
        remove_cracks(o.object, Feedback{});
        EXPECT_TRUE(same_faces(faces_of(o.object), {{4, 2, 0}, {0, 1, 99}, {2, 4, 1}}))
            << describe(faces_of(o.object));
    }
    {
        TestObject o(v, {{0, 1, 99}, {0, 1, 2}});
        ASSERT_TRUE(remove_inside_faces(o.object, Feedback{}, 2));
        EXPECT_TRUE(same_faces(faces_of(o.object), {{0, 1, 2}}));
    }
}
