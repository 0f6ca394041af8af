// Subdivision and displacement: hand-made cases and the equality of the subdivision with
// its plain form (linear edge search, one thread) on random meshes and views.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "geometry/vector_math.h"
#include "maps/maps.h"
#include "mesh/build_edges.h"
#include "mesh/prepare_object.h"
#include "mesh/repair.h"
#include "mesh_test_meshes.h"
#include "repair_reference.h"

namespace {

std::vector<Face> faces_of(const MeshObject& o) { return std::vector<Face>(o.faces, o.faces + o.face_count); }
std::vector<Float3> vertices_of(const MeshObject& o) {
    return std::vector<Float3>(o.vertices, o.vertices + o.vertex_count);
}

// The size test comes first, so same_bits reads no further than the shorter list. Twelve bytes are
// the three 32-bit indices of a face, which makes the order of the faces and the starting corner
// count: {0, 3, 4} and {3, 4, 0} differ here.
bool same_faces(const std::vector<Face>& a, const std::vector<Face>& b) {
    return a.size() == b.size() && same_bits(a.data(), b.data(), 12 * a.size());
}

// No turn, zoom 1 and centre (0, 0), so the x and y of a vertex are its view pixels and its z is
// its depth in the view.
TriangulationView plain_view(float x1, float y1, float x2, float y2, bool facing_only = false) {
    return TriangulationView{{x1, y1, x2, y2}, 1.0f, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0}, facing_only};
}

// One triangle whose side midpoints are (1, 0), (1, 1) and (0, 1) in view pixels; the
// edges (0, 1), (0, 2), (1, 2) give the midpoints 3, 4, 5. Its z is `z`.
struct OneTriangle : TestObject {
    explicit OneTriangle(float z = 0) : TestObject({{0, 0, z}, {2, 0, z}, {0, 2, z}}, {{0, 1, 2}}) {
        // The subdivision takes its midpoints from the edge table, so the table and its count must
        // be there before subdivide_faces runs.
        object.edge_count = build_edges(object, Feedback{});
    }
};

}  // namespace

// A midpoint's index is the old vertex count plus the position of its edge in the table. For a
// face a, b, c the four faces come out as (a, ab, ac), (ab, bc, ac), (ab, b, bc), (ac, bc, c), all
// turning the way the old one did.
TEST(SubdivideFaces, AppendsOneMidpointPerEdgeAndWritesTheFourFacesInOrder) {
    OneTriangle t;
    FeedbackLog log;
    ASSERT_TRUE(subdivide_faces(t.object, plain_view(0, 0, 4, 4), log.feedback()));
    EXPECT_EQ(log.events, (std::vector<std::string>{"status:Do triangulation ..", "clear"}));
    ASSERT_EQ(t.object.vertex_count, 6u);
    const std::vector<Float3> v = vertices_of(t.object);
    const Float3 expected[6] = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(v[i].x, expected[i].x) << i;
        EXPECT_EQ(v[i].y, expected[i].y) << i;
    }
    // m_ab = 3, m_bc = 5, m_ac = 4.
    EXPECT_TRUE(same_faces(faces_of(t.object), {{0, 3, 4}, {3, 5, 4}, {3, 1, 5}, {4, 5, 2}}));
}

TEST(SubdivideFaces, TheAreaHoldsItsLowerBoundsAndNotItsUpperBounds) {
    struct Case {
        const char* name;
        TriangulationView view;
        bool split;
    };
    // The area and the centre shift together: midpoint (1, 1) lands on (11, 21), inside 10..12 by
    // 20..22. Were the centre not added, the midpoints would miss this area.
    TriangulationView moved = plain_view(10, 20, 12, 22);
    moved.centre[0] = 10;
    moved.centre[1] = 20;
    TriangulationView zoomed = plain_view(0, 0, 2, 2);
    zoomed.zoom = 2.0f;  // midpoints at x, y = 2 now: on x2 and y2
    const Case cases[] = {
        {"midpoints on x1 and y1", plain_view(0, 0, 1.5f, 1.5f), true},
        {"x1 just past a midpoint", plain_view(0.0001f, 0, 4, 4), false},
        {"y1 just past a midpoint", plain_view(0, 0.0001f, 4, 4), false},
        {"midpoints on x2", plain_view(0, 0, 1, 4), false},
        {"midpoints on y2", plain_view(0, 0, 4, 1), false},
        {"x2 just past the midpoints", plain_view(0, 0, 1.0001f, 1.0001f), true},
        {"the view centre is added", moved, true},
        {"the zoom scales the midpoints", zoomed, false},
    };
    for (const Case& c : cases) {
        OneTriangle t;
        ASSERT_TRUE(subdivide_faces(t.object, c.view, Feedback{}));
        EXPECT_EQ(t.object.face_count, c.split ? 4u : 1u) << c.name;
        // Midpoints are appended whether or not a face uses them, so an unsplit triangle leaves
        // three loose vertices behind. Callers have to remove them afterwards.
        EXPECT_EQ(t.object.vertex_count, 6u) << c.name << ": every edge gets its midpoint";
    }
}

// The comparison with the centre is strict: at z = 0 the face stays whole. All three midpoints
// share the depth z here, so this case does not tell one near midpoint from three.
TEST(SubdivideFaces, FacingOnlyNeedsAMidpointNearerThanTheCentre) {
    for (float z : {-0.5f, 0.0f, 0.5f}) {
        OneTriangle t(z);
        ASSERT_TRUE(subdivide_faces(t.object, plain_view(0, 0, 4, 4, true), Feedback{}));
        EXPECT_EQ(t.object.face_count, z < 0 ? 4u : 1u) << z;
    }
}

TEST(SubdivideFaces, EqualsTheLinearSearchOnRandomMeshesAndViews) {
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        TestMesh mesh = seed % 2 ? make_torus(6 + seed, 5, 0.05f, seed) : make_random_mesh(50, 90, seed);
        TestObject o(mesh.vertices, mesh.faces);
        o.object.edge_count = build_edges(o.object, Feedback{});
        float m[9];
        rotation_matrix(std::sin(unit(random)), std::cos(unit(random)), std::sin(unit(random)),
                        std::cos(unit(random)), 0.6f, 0.8f, m);
        // x1 falls in -100..-20 and x2 in 60..140, so the area is never empty or reversed,
        // whatever is drawn.
        TriangulationView view{{-60.0f + 40 * unit(random), -60.0f, 100.0f + 40 * unit(random), 120.0f},
                               30.0f,
                               {},
                               {20.0f, 30.0f},
                               seed % 3 == 0};
        // The same nine values go into both views, so a difference in the results comes from the
        // subdivision and not from its input.
        for (int i = 0; i < 9; ++i) view.rotation[i] = m[i];
        ReferenceView rv{{view.area[0], view.area[1], view.area[2], view.area[3]},
                         view.zoom,
                         {},
                         {view.centre[0], view.centre[1]},
                         view.facing_only};
        for (int i = 0; i < 9; ++i) rv.rotation[i] = m[i];
        ReferenceMesh reference{mesh.vertices, mesh.faces};
        // The reference starts from the untouched mesh, since subdivide_faces changes its object
        // in place, and uses the same edge table, so that both number the midpoints alike.
        reference_subdivide(reference, o.edges(), rv);

        ASSERT_TRUE(subdivide_faces(o.object, view, Feedback{}));
        // Without this check a view that misses the mesh would pass, comparing two unchanged face
        // lists.
        EXPECT_GT(o.object.face_count, mesh.faces.size()) << seed << ": some faces split";
        EXPECT_TRUE(same_faces(faces_of(o.object), reference.faces)) << seed;
        ASSERT_EQ(o.object.vertex_count, reference.vertices.size());
        EXPECT_TRUE(same_bits(o.object.vertices, reference.vertices.data(), 12 * reference.vertices.size()));
    }
}

TEST(SubdivideFaces, ATableOutOfOrderFindsTheFirstEqualEntry) {
    OneTriangle t;
    // Reversed, with a copy of (0, 1) in front: the side 0-1 takes the copy at position 0.
    const Edge edges[4] = {{0, 1}, {1, 2}, {0, 2}, {0, 1}};
    // Replaces the table built by the constructor. A search relying on sorted entries could stop
    // at the copy in position 3 and put vertex 6 into the faces where 3 is expected.
    for (int i = 0; i < 4; ++i) t.object.edges[i] = edges[i];
    t.object.edge_count = 4;
    ASSERT_TRUE(subdivide_faces(t.object, plain_view(-10, -10, 10, 10), Feedback{}));
    // m_ab = 3 (entry 0), m_bc = 4 (entry 1), m_ac = 5 (entry 2).
    EXPECT_TRUE(same_faces(faces_of(t.object), {{0, 3, 5}, {3, 4, 5}, {3, 1, 4}, {5, 4, 2}}));
}

TEST(DisplaceVertices, MovesAlongTheNormalByTheTexelBrightness) {
    auto maps = std::make_unique<Maps>();
    for (int i = 0; i < MAP_TEXELS; ++i) maps->texture_map[i] = 0xFFFFFFFF;
    // Texels are stored row by row, 512 to a row: this is row 10, column 20, which the texture
    // coordinate {20, 10} reads.
    maps->texture_map[10 * 512 + 20] = 0xFF102030;  // byte 3 is not part of the colour
    maps->texture_map[511 * 512 + 511] = 0x00010203;
    maps->texture_map[511 * 512 + 7] = 0x00000005;
    struct Case {
        const char* name;
        TexCoord tex;
        uint32_t transparent;
        bool facing_only;
        float view_normal_z;
        uint32_t sum;  // blue + green + red of the texel moved by, 0 = stays
    };
    // The first case also shows that the top byte is left out of the transparency test: 0xFFFFFFFF
    // matches 0xFFFFFF and the vertex stays. Coordinate 512 is held at 511 and does not wrap to 0,
    // where the white texel would leave the vertex in place.
    const Case cases[] = {
        {"white texel, white transparent", {0, 0}, 0xFFFFFF, false, 0, 0},
        {"white texel, black transparent", {0, 0}, 0, false, 0, 765},
        {"coloured texel", {20, 10}, 0xFFFFFF, false, 0, 0x10 + 0x20 + 0x30},
        {"512 reads texel 511", {512, 512}, 0xFFFFFF, false, 0, 6},
        {"512 on the row only", {7, 512}, 0xFFFFFF, false, 0, 5},
        {"facing the viewer", {20, 10}, 0xFFFFFF, true, -0.25f, 0x10 + 0x20 + 0x30},
        {"facing away", {20, 10}, 0xFFFFFF, true, 0.25f, 0},
        {"edge on", {20, 10}, 0xFFFFFF, true, 0.0f, 0},
    };
    for (const Case& c : cases) {
        TestObject o({{0.1f, 0.2f, 0.3f}}, {});
        // The normals and the texture coordinate are set by hand, so no preparation pass may run
        // between here and the displacement.
        o.object.tex_coords[0] = c.tex;
        o.object.vertex_normals[0] = {0.6f, 0.0f, -0.8f};
        o.object.view_vertex_normals[0] = {0, 0, c.view_normal_z};
        FeedbackLog log;
        displace_vertices(o.object, maps->texture_map, c.transparent, 5800, c.facing_only, log.feedback());
        EXPECT_EQ(log.events, (std::vector<std::string>{"status:Making displacement ..", "clear"}));
        // The coloured texel sums to 96, so k is about 96 / 5800 = 0.0166 and x moves by 0.6 * k,
        // about 0.0099. The exact comparisons below need approx_reciprocal here, as a true
        // division may differ in the last bits.
        const float k = float(c.sum) * approx_reciprocal(5800.0f);
        const Float3 p = o.object.vertices[0];
        if (c.sum == 0) {
            EXPECT_EQ(p.x, 0.1f) << c.name;
            EXPECT_EQ(p.z, 0.3f) << c.name;
        } else {
            EXPECT_EQ(p.x, 0.1f + 0.6f * k) << c.name;
            EXPECT_EQ(p.y, 0.2f) << c.name;
            EXPECT_EQ(p.z, 0.3f + -0.8f * k) << c.name;
        }
    }
}
