// The repair command sequences on a small application state: the counts they imply and
// the invariants every command leaves (indices below vertex_count, a sorted edge table
// of distinct entries).
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "maps/maps.h"
#include "mesh/build_edges.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "mesh/repair.h"
#include "mesh_test_meshes.h"
#include "panel/commands/repair_commands.h"
#include "panel/app.h"

namespace {

// An application state without a platform: a 1600 x 1024 screen, an unturned view, a
// white texture and the given mesh, prepared.
struct TestApp {
    App app;
    explicit TestApp(const TestMesh& mesh) {
        // The order matters: the view state is made from the screen geometry, and the zoom is then
        // set over whatever make_view_state chose.
        app.ui.controls = make_control_table();
        app.view.geometry = make_screen_geometry(1600, 1024);
        app.view.state = make_view_state(app.view.geometry);
        app.view.state.zoom = 300.0f;
        app.view.maps = std::make_unique<Maps>();
        for (int i = 0; i < MAP_TEXELS; ++i) app.view.maps->texture_map[i] = 0xFFFFFF;
        MeshObject& o = app.doc.object;
        // Both counts are set before the arrays are allocated, since the allocation receives only
        // the object to size them from. The copies then fill the arrays, and prepare_object runs
        // last, on complete geometry.
        o.vertex_count = uint32_t(mesh.vertices.size());
        o.face_count = uint32_t(mesh.faces.size());
        allocate_object_arrays(o, false, Feedback{});
        std::copy(mesh.vertices.begin(), mesh.vertices.end(), o.vertices);
        std::copy(mesh.faces.begin(), mesh.faces.end(), o.faces);
        prepare_object(o, 0, false, Feedback{});
    }
    // The object's arrays are raw pointers released by hand here. Copying is deleted so that each
    // set of arrays has one owner and is released once.
    ~TestApp() { release_object_arrays(app.doc.object, false); }
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;
};

// Appends a cube of half side h centred on the origin: 8 vertices and 12 triangles, wound
// counter-clockwise as seen from outside. Existing contents stay, so calls can be nested.
void add_cube(TestMesh& mesh, float h) {
    // Taken before the vertices are added, so that the faces name this cube's own corners: 0 for
    // the first cube in an empty mesh, 8 for the second.
    const uint32_t base = uint32_t(mesh.vertices.size());
    // Bits 0, 1 and 2 of i choose the sign of x, y and z. For i = 5 the corner is (h, -h, h).
    for (int i = 0; i < 8; ++i) mesh.vertices.push_back({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        // Each quad is cut along the diagonal from q[0] to q[2]. Both halves keep the quad's
        // direction, so the cube stays closed.
        mesh.faces.push_back({base + q[0], base + q[1], base + q[2]});
        mesh.faces.push_back({base + q[0], base + q[2], base + q[3]});
    }
}

::testing::AssertionResult object_is_sound(const MeshObject& o) {
    for (uint32_t f = 0; f < o.face_count; ++f) {
        const Face& face = o.faces[f];
        if (face.a >= o.vertex_count || face.b >= o.vertex_count || face.c >= o.vertex_count)
            return ::testing::AssertionFailure()
                   << "face " << f << " names a vertex beyond " << o.vertex_count;
    }
    // The 64-bit factor keeps the product from wrapping for large face counts. The bound is
    // reached when no two faces share an edge.
    if (o.edge_count > 3ull * o.face_count) return ::testing::AssertionFailure() << "too many edges";
    for (uint32_t k = 0; k < o.edge_count; ++k) {
        const Edge& e = o.edges[k];
        // lo == hi is accepted, because a face with a repeated corner can yield such an edge.
        // Checking hi against the count covers lo too, as lo is not above hi.
        if (e.lo > e.hi || e.hi >= o.vertex_count)
            return ::testing::AssertionFailure() << "edge " << k << " out of order or range";
        // Strict order by lo, then hi, also rules out duplicates: (2, 5) may be followed by (2, 6)
        // or (3, 4), but not by (2, 5) again.
        if (k > 0) {
            const Edge& p = o.edges[k - 1];
            if (!(p.lo < e.lo || (p.lo == e.lo && p.hi < e.hi)))
                return ::testing::AssertionFailure()
                       << "edges " << k - 1 << " and " << k << " not strictly sorted";
        }
    }
    return ::testing::AssertionSuccess();
}

// Directed sides used by more than one face, and directed sides without their reverse.
struct SideCounts {
    uint32_t repeated = 0, unmatched = 0;
};
// Counts each face's sides in its winding order. In a closed, consistently wound mesh every side
// a-b is met by b-a from the neighbour, so both results are 0. A lone triangle gives 3 unmatched
// sides.
SideCounts directed_sides(const MeshObject& o) {
    std::map<std::pair<uint32_t, uint32_t>, int> count;
    for (uint32_t f = 0; f < o.face_count; ++f) {
        const Face& x = o.faces[f];
        ++count[{x.a, x.b}];
        ++count[{x.b, x.c}];
        ++count[{x.c, x.a}];
    }
    SideCounts s;
    for (const auto& entry : count) {
        if (entry.second > 1) ++s.repeated;
        // The lookup uses count() because operator[] would insert the missing side into the map
        // being walked.
        if (!count.count({entry.first.second, entry.first.first})) ++s.unmatched;
    }
    return s;
}

TestMesh unit_torus(uint32_t rings, uint32_t segments) {
    TestMesh mesh = make_torus(rings, segments);
    for (Float3& p : mesh.vertices) p = {p.x / 2.7f, p.y / 2.7f, p.z / 2.7f};
    return mesh;
}

}  // namespace

TEST(TriangulationCommand, TheWholeViewSplitsEveryFaceOfAClosedMesh) {
    TestApp t(unit_torus(16, 8));
    const uint32_t f = t.app.doc.object.face_count, v = t.app.doc.object.vertex_count,
                   e = t.app.doc.object.edge_count;
    // Three sides per face and two faces per edge hold only for a closed mesh: 256 faces, for
    // example, would have 384 edges. The counts below rest on this.
    ASSERT_EQ(e, 3 * f / 2);
    FeedbackLog log;
    t.app.ui.feedback = log.feedback();
    triangulation_command(t.app);
    EXPECT_EQ(t.app.doc.object.face_count, 4 * f);
    // One new vertex per edge, shared by the faces on both sides of it. Separate copies for each
    // face would give a higher count.
    EXPECT_EQ(t.app.doc.object.vertex_count, v + e);
    EXPECT_TRUE(object_is_sound(t.app.doc.object));
    EXPECT_EQ(directed_sides(t.app.doc.object).unmatched, 0u) << "still closed";
    EXPECT_EQ(log.events.front(), "status:Do triangulation ..");
    EXPECT_NE(std::find(log.events.begin(), log.events.end(), "status:Remove cracks .."), log.events.end());
}

TEST(TriangulationCommand, HalfTheViewLeavesFewerCracksAndAConsistentWinding) {
    TestApp t(unit_torus(24, 12));
    // The left half of the view: the area ends at the view centre.
    t.app.view.state.triangulation_area[2] = float(t.app.view.geometry.view_centre[0]);
    const uint32_t f = t.app.doc.object.face_count;

    // The same split without the crack passes, for comparison.
    TestApp split_only(unit_torus(24, 12));
    split_only.app.view.state.triangulation_area[2] = t.app.view.state.triangulation_area[2];
    // The area and rotation start empty and are filled by the loops below. The view centre is
    // written out as numbers, and the assertion on 584 stops the test if the screen geometry no
    // longer agrees with it.
    TriangulationView view{{}, split_only.app.view.state.zoom, {}, {584.0f, 462.0f}, false};
    for (int i = 0; i < 4; ++i) view.area[i] = split_only.app.view.state.triangulation_area[i];
    for (int i = 0; i < 9; ++i) view.rotation[i] = split_only.app.view.state.view_rotation[i];
    ASSERT_EQ(split_only.app.view.geometry.view_centre[0], 584);
    ASSERT_TRUE(subdivide_faces(split_only.app.doc.object, view, Feedback{}));
    // Where a split face meets an unsplit one, the halves a-m and m-b find no partner in the
    // neighbour's whole side b-a, so such an edge leaves at least three unmatched sides.
    const uint32_t cracked = directed_sides(split_only.app.doc.object).unmatched;
    ASSERT_GT(cracked, 0u);

    triangulation_command(t.app);
    EXPECT_TRUE(object_is_sound(t.app.doc.object));
    EXPECT_GT(t.app.doc.object.face_count, f);
    EXPECT_LT(t.app.doc.object.face_count, 4 * f);
    const SideCounts after = directed_sides(t.app.doc.object);
    EXPECT_EQ(after.repeated, 0u) << "split faces keep the winding of their face";
    // Some cracks may remain, but fewer than half. The division is integral: 101 cracked sides
    // would allow at most 49.
    EXPECT_LT(after.unmatched, cracked / 2) << after.unmatched << " of " << cracked;
}

TEST(RepairCommands, EveryCommandLeavesIndicesInRangeAndASortedEdgeTable) {
    std::vector<std::pair<const char*, TestMesh>> meshes;
    meshes.push_back({"closed torus", unit_torus(12, 6)});
    // Few large random faces: repeated corners, degenerate faces and unused vertices, at a
    // fraction of the inside-face probe's fill that 120 such faces would cost.
    meshes.push_back({"random with repeats", make_random_mesh(40, 30, 4)});
    TestMesh nested;
    add_cube(nested, 0.9f);
    add_cube(nested, 0.3f);
    meshes.push_back({"cube in a cube", nested});
    meshes.push_back({"one triangle", TestMesh{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}}}});
    TestMesh duplicated = unit_torus(8, 5);
    // A separate copy is walked because appending to a vector while iterating over it can
    // invalidate the iterators.
    const TestMesh copy = duplicated;
    for (const Float3& p : copy.vertices) duplicated.vertices.push_back(p);
    for (const Face& x : copy.faces)
        duplicated.faces.push_back({x.a + uint32_t(copy.vertices.size()), x.b, x.c});
    // With n original vertices, face (0, 1, 2) gains a twin (n, 1, 2): the same positions, but
    // only the first corner is a copied vertex.
    meshes.push_back({"duplicated vertices", duplicated});

    const std::vector<std::pair<const char*, std::function<void(App&)>>> commands = {
        {"Rm unu ver", remove_unused_vertices_command},
        {"Rm red ver", remove_redundant_vertices_command},
        {"Rm red ver careful",
         [](App& a) {
             a.ui.controls[CTRL_NORM_CARE].value = 1;
             remove_redundant_vertices_command(a);
         }},
        {"Rm ins fac", remove_inside_faces_command},
        {"do triang.", triangulation_command},
        {"do displ.",
         [](App& a) {
             // Black matches no texel of the all-white texture. The last test keeps the default
             // colour instead and expects the vertices to stay.
             a.ui.transparent_colour = 0;
             displacement_command(a);
         }},
    };
    for (const auto& mesh : meshes) {
        for (const auto& command : commands) {
            // A fresh application for each of the 30 pairs, so neither a changed mesh nor a
            // control set by one command reaches the next.
            TestApp t(mesh.second);
            command.second(t.app);
            EXPECT_TRUE(object_is_sound(t.app.doc.object)) << mesh.first << " / " << command.first;
        }
    }
}

TEST(RepairCommands, RedundantVerticesFollowTheToleranceControlAndNormalCare) {
    // Two triangles whose shared corner is doubled 0.004 apart (after the unit-box fit).
    const TestMesh mesh{{{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}, {0.004f, 1, 0}, {1, 1, 0}},
                        {{0, 1, 2}, {1, 4, 3}}};
    struct Case {
        uint8_t tolerance_value;
        uint8_t care;
        uint32_t vertices;
    };
    // All five vertices are used, so a drop to 4 can only be the doubled corner merging. The last
    // two cases differ in care alone, which keeps the corner doubled although both triangles lie
    // in z = 0 with the same winding.
    const Case cases[] = {{1, 0, 5}, {2, 0, 4}, {2, 1, 5}};
    for (const Case& c : cases) {
        TestApp t(mesh);
        t.app.ui.controls[CTRL_SET_AP_TOL].value = c.tolerance_value;
        t.app.ui.controls[CTRL_NORM_CARE].value = c.care;
        remove_redundant_vertices_command(t.app);
        // The casts print numbers; a uint8_t would be streamed as a character.
        EXPECT_EQ(t.app.doc.object.vertex_count, c.vertices) << int(c.tolerance_value) << " " << int(c.care);
        EXPECT_TRUE(object_is_sound(t.app.doc.object));
    }
}

TEST(RepairCommands, InsideFacesCommandDropsTheInnerMeshAndItsVertices) {
    TestMesh nested;
    add_cube(nested, 0.9f);
    add_cube(nested, 0.3f);
    TestApp t(nested);
    remove_inside_faces_command(t.app);
    EXPECT_EQ(t.app.doc.object.face_count, 12u);
    EXPECT_EQ(t.app.doc.object.vertex_count, 8u);
    // 12 cube edges and 6 face diagonals, or 3 * 12 / 2. This shows that the edge table follows
    // the removal as well.
    EXPECT_EQ(t.app.doc.object.edge_count, 18u);
}

TEST(RepairCommands, DisplacementWithWhiteTransparentLeavesTheObjectAndItsEdges) {
    TestApp t(unit_torus(10, 6));
    const std::vector<Float3> before(t.app.doc.object.vertices,
                                     t.app.doc.object.vertices + t.app.doc.object.vertex_count);
    // Held across the command so that the comparison detects a table that was replaced, not just
    // one whose contents changed.
    Edge* edges = t.app.doc.object.edges;
    displacement_command(t.app);
    EXPECT_EQ(t.app.doc.object.edges, edges) << "the edge table is kept";
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(t.app.doc.object.vertices[i].x, before[i].x, 0.0005f);
        EXPECT_NEAR(t.app.doc.object.vertices[i].z, before[i].z, 0.0005f);
    }
}
