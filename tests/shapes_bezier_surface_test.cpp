// The Bezier patch sets, patch tessellation and the surface build.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

#include "geometry/vector_math.h"
#include "mesh_test_meshes.h"
#include "shapes/bezier_surface.h"
#include "shapes/builtin_shapes.h"
#include "test_support.h"

namespace {

// Set numbers count from 1 while `model->sets` counts from 0, so set n is `sets[n - 1]`. Number 0
// stands for no chosen set, and a full build with it is refused.
constexpr int TEAPOT = 1, TEACUP = 2, TEASPOON = 3;

// A full build fits the control points of its set in place, so tests take a model of their own; a
// shared one would hand fitted points to the next test.
std::unique_ptr<BezierModel> fresh_model() {
    auto model = std::make_unique<BezierModel>();
    make_bezier_patch_sets(model->sets);
    return model;
}

// Exact comparison: fit for values that are copied or come out without rounding. Computed
// coordinates are checked with EXPECT_NEAR instead.
void expect_point(const Float3& p, float x, float y, float z) {
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
    EXPECT_EQ(p.z, z);
}

// The object's geometry as plain vectors, to compare two builds.
struct Surface {
    std::vector<Float3> vertices;
    std::vector<Face> faces;
    uint32_t edge_count;
};

// Copies the arrays, so the result stays valid after the object is rebuilt or its arrays are
// released.
Surface surface_of(const MeshObject& o) {
    return Surface{std::vector<Float3>(o.vertices, o.vertices + o.vertex_count),
                   std::vector<Face>(o.faces, o.faces + o.face_count), o.edge_count};
}

// The sizes are asserted first because the byte comparisons take their length from `a` and would
// otherwise read past the end of a smaller `b`. A vertex is three 4-byte floats and a face three
// 4-byte indices, hence 12.
void expect_same_surface(const Surface& a, const MeshObject& b) {
    ASSERT_EQ(a.vertices.size(), b.vertex_count);
    ASSERT_EQ(a.faces.size(), b.face_count);
    EXPECT_TRUE(same_bits(a.vertices.data(), b.vertices, 12 * a.vertices.size()));
    EXPECT_TRUE(same_bits(a.faces.data(), b.faces, 12 * a.faces.size()));
    EXPECT_EQ(a.edge_count, b.edge_count);
}

BezierBuild full_build(int set) {
    BezierBuild b;
    b.full = true;
    b.set = set;
    return b;
}

// Names no set: the step works on the one an earlier full build chose in the model. Only the
// pointer is stored, so the drag must outlive the build call, which is why callers keep it in a
// local.
BezierBuild drag_step(const ControlPointDrag* drag) {
    BezierBuild b;
    b.full = false;
    b.drag = drag;
    return b;
}

// The matrix is a pure rotation times the zoom: 0.6 and 0.8 give rows of length 1, since 0.36 +
// 0.64 = 1. Its inverse is therefore the transpose divided by the zoom, which keeps expected
// positions easy to work out by hand.
ControlPointDrag drag_of(uint16_t point, float dx, float dy, float zoom) {
    ControlPointDrag d;
    d.point = point;
    d.dx = dx;
    d.dy = dy;
    const float r[9] = {1, 0, 0, 0, 0.6f, 0.8f, 0, -0.8f, 0.6f};  // a turn about x
    for (int i = 0; i < 9; ++i) d.zoomed_view[i] = zoom * r[i];
    return d;
}

}  // namespace

TEST(BezierPatchSets, StartUpConversionMakesTheTellingRowsCountFromZero) {
    auto model = fresh_model();
    const BezierPatchSet& pot = model->sets[0];
    const BezierPatchSet& cup = model->sets[1];
    const BezierPatchSet& spoon = model->sets[2];
    EXPECT_EQ(pot.patch_count, 32);
    EXPECT_EQ(pot.control_point_count, 306);
    EXPECT_EQ(cup.patch_count, 26);
    EXPECT_EQ(cup.control_point_count, 251);
    EXPECT_EQ(spoon.patch_count, 16);
    EXPECT_EQ(spoon.control_point_count, 256);
    // 16 entries per patch: (32 + 26 + 16) * 16 = 1184.
    EXPECT_EQ(pot.patch_indices.size() + cup.patch_indices.size() + spoon.patch_indices.size(), 1184u);

    expect_point(pot.control_points[0], 1.4f, 0.0f, 2.4f);
    expect_point(pot.control_points[305], 1.425f, -0.798f, 0.0f);
    expect_point(cup.control_points[0], 0.409091f, 0.772727f, 0.0f);
    expect_point(spoon.control_points[0], -0.000107143f, 0.205357f, 0.0f);
    for (uint16_t e = 0; e < 16; ++e) EXPECT_EQ(pot.patch_indices[e], e) << "patch 1 is points 1 to 16";
    // Written counting from 1, as in the tables, hence the - 1 below. Entries 4, 8, 12 and 16 are
    // the last column of patch 1, so the two patches share a border.
    const uint16_t patch2[16] = {4, 17, 18, 19, 8, 20, 21, 22, 12, 23, 24, 25, 16, 26, 27, 28};
    for (int e = 0; e < 16; ++e) EXPECT_EQ(pot.patch_indices[16 + e], patch2[e] - 1);

    // The entry stored as 306 now names the last point, and no entry is out of range.
    bool names_last = false;
    for (const BezierPatchSet* set : {&pot, &cup, &spoon})
        for (uint16_t e : set->patch_indices) {
            // Read as an unsigned 16-bit value, an entry lowered once too often would wrap from 0
            // to 65535 and fail here too.
            ASSERT_LT(e, set->control_point_count);
            if (set == &pot && e == 305) names_last = true;
        }
    EXPECT_TRUE(names_last);
    // The generated tables themselves still count from 1.
    EXPECT_EQ(BEZIER_PATCH_TABLES[0].patch_indices[0], 1);
}

// Expected layout of a file: the word `patches` and a count, 16 indices per patch, the word
// `points` and a count, then three coordinates per point. Both sides count from 1 here, so the
// indices compare without a shift.
TEST(BezierPatchSets, GeneratedTablesHoldTheTeasetFilesValueForValue) {
    const std::string dir = source_path("../shared/data/teaset");
    const char* files[BEZIER_SET_COUNT] = {"teapot.txt", "teacup.txt", "teaspoon.txt"};
    for (int s = 0; s < BEZIER_SET_COUNT; ++s) {
        std::ifstream in(dir + "/" + files[s]);
        // The skip leaves the whole test at the first file that can't be opened, so later sets are
        // not compared either.
        if (!in) GTEST_SKIP() << "no teaset data folder at " << dir;
        const BezierPatchTable& t = BEZIER_PATCH_TABLES[s];
        std::string word;
        unsigned long n = 0;
        ASSERT_TRUE(in >> word >> n && word == "patches") << files[s];
        ASSERT_EQ(n, t.patch_count) << files[s];
        for (unsigned long e = 0; e < n * 16; ++e) {
            unsigned long index = 0;
            ASSERT_TRUE(in >> index);
            ASSERT_EQ(index, t.patch_indices[e]) << files[s] << " entry " << e;
        }
        ASSERT_TRUE(in >> word >> n && word == "points") << files[s];
        ASSERT_EQ(n, t.control_point_count) << files[s];
        for (unsigned long k = 0; k < n; ++k) {
            // Read as words and converted by strtof, so the decimal text is rounded straight to
            // float. Going through double could round twice and break the exact comparison.
            std::string x, y, z;
            ASSERT_TRUE(in >> x >> y >> z);
            const Float3& p = t.control_points[k];
            ASSERT_EQ(std::strtof(x.c_str(), nullptr), p.x) << files[s] << " point " << k + 1;
            ASSERT_EQ(std::strtof(y.c_str(), nullptr), p.y) << files[s] << " point " << k + 1;
            ASSERT_EQ(std::strtof(z.c_str(), nullptr), p.z) << files[s] << " point " << k + 1;
        }
        EXPECT_FALSE(in >> word) << files[s] << ": nothing after the points";
    }
}

TEST(TessellatePatch, SamplesABilinearPatchOnTheGridWithPatchLocalFaces) {
    // Control point (r, c) at (c, r, r c): Bernstein sums reproduce x = 3u, y = 3v.
    Float3 points[16];
    // Control values evenly spaced at 0, 1, 2, 3 make a cubic Bernstein sum linear, so the samples
    // can be predicted without evaluating the polynomials.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) points[4 * r + c] = Float3{float(c), float(r), float(r * c)};
    // Room for (2 + 1) * (3 + 1) = 12 samples, and for two triangles in each of the 2 * 3 cells,
    // 12 faces.
    std::vector<Float3> v(3 * 4);
    std::vector<Face> f(2 * 2 * 3);
    const TessellateResult t = tessellate_patch(points, 2, 3, v.data(), f.data());  // nu 2, nv 3
    EXPECT_EQ(t.vertices, 12u);
    EXPECT_EQ(t.faces, 12u);
    EXPECT_EQ(t.next_vertex, v.data() + 12);
    EXPECT_EQ(t.next_face, f.data() + 12);
    for (int i = 0; i <= 3; ++i)
        for (int j = 0; j <= 2; ++j) {
            // The inner run has nu + 1 = 3 samples, so that is the stride. For i = 2, j = 1 this
            // is sample 7, expected at x = 2, y = 1.5.
            const Float3& p = v[i * 3 + j];
            EXPECT_NEAR(p.x, 3.0f * float(i) / 3.0f, 1e-5f) << i << " " << j << ": column c follows u";
            EXPECT_NEAR(p.y, 3.0f * float(j) / 2.0f, 1e-5f) << i << " " << j << ": row r follows v";
        }
    expect_point(v[0], 0, 0, 0);
    // A cell whose first sample is b gives (b, b + 3, b + 1) and (b + 3, b + 4, b + 1); these are
    // the cells b = 0 and b = 1. The order of the corners sets the facing, so it is compared as
    // well.
    const Face first[4] = {{0, 3, 1}, {3, 4, 1}, {1, 4, 2}, {4, 5, 2}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(f[k].a, first[k].a);
        EXPECT_EQ(f[k].b, first[k].b);
        EXPECT_EQ(f[k].c, first[k].c);
    }
    EXPECT_EQ(f[11].a, 3u * 2 + 1 + 3);  // last cell: b = 2 * 3 + 1
    // A division count of zero must give an empty result.
    EXPECT_EQ(tessellate_patch(points, 0, 3, v.data(), f.data()).vertices, 0u);
}

TEST(TessellatePatch, LaneFormMatchesThePlainTwinBitForBitOnEveryPatchOfTheThreeSets) {
    auto model = fresh_model();
    for (const BezierPatchSet& set : model->sets) {
        gather_patch_points(set, nullptr, model->patch_points);
        for (uint32_t p = 0; p < set.patch_count; ++p) {
            // Sized for 8 by 8 divisions: 9 * 9 = 81 vertices and 8 * 8 * 2 = 128 faces. The
            // comparison covers the whole arrays, so both forms must fill every slot.
            Float3 a[PATCH_VERTICES], b[PATCH_VERTICES];
            Face fa[PATCH_FACES], fb[PATCH_FACES];
            tessellate_patch(model->patch_points + 16 * p, 8, 8, a, fa);
            tessellate_patch_plain(model->patch_points + 16 * p, 8, 8, b, fb);
            ASSERT_TRUE(same_bits(a, b, sizeof a)) << "patch " << p;
            ASSERT_TRUE(same_bits(fa, fb, sizeof fa)) << "patch " << p;
        }
    }
}

// 32 patches of 81 vertices and 128 faces give 2592 and 4096. Samples on shared borders are still
// counted once per patch, because nothing is welded yet.
TEST(BezierSurface, TeapotHas2592VerticesAnd4096FacesBeforeTheWeld) {
    auto model = fresh_model();
    const BezierPatchSet& pot = model->sets[0];
    gather_patch_points(pot, nullptr, model->patch_points);
    std::vector<Float3> v(PATCH_VERTICES * 32);
    std::vector<Face> f(PATCH_FACES * 32);
    const TessellateResult t = tessellate_patches(model->patch_points, pot.patch_count, v.data(), f.data());
    EXPECT_EQ(t.vertices, 2592u);
    EXPECT_EQ(t.faces, 4096u);
    // Patch 1's faces are offset by 81; its first sample is its first control point.
    EXPECT_EQ(f[128].a, 81u);
    // At the first corner one Bernstein weight is 1 and the others 0, so the sample equals its
    // control point exactly. That patch begins with table entry 4, which is point 3 counted from
    // zero.
    expect_point(v[81], pot.control_points[3].x, pot.control_points[3].y, pot.control_points[3].z);
    for (const Face& face : f) ASSERT_LT(std::max({face.a, face.b, face.c}), 2592u);
}

TEST(BezierSurface, EachSetBuildsAWeldedSurfaceInTheUnitBox) {
    struct Case {
        int set;
        uint32_t patches;
    } cases[] = {{TEAPOT, 32}, {TEACUP, 26}, {TEASPOON, 16}};
    for (const Case& c : cases) {
        auto model = fresh_model();
        MeshObject object;
        // A stale value, so that the zero expected below shows that the build resets the count.
        object.merged_vertex_count = 7;
        ASSERT_TRUE(build_bezier_surface(object, *model, full_build(c.set), Feedback{}));
        // Neighbouring patches share their border samples, and collapsed rows go.
        EXPECT_LT(object.vertex_count, c.patches * PATCH_VERTICES) << c.set;
        EXPECT_LE(object.face_count, c.patches * PATCH_FACES) << c.set;
        // Some faces may collapse in the weld, but no more than about a tenth: for the teapot,
        // more than 3686 of 4096 must remain.
        EXPECT_GT(object.face_count, c.patches * PATCH_FACES * 9 / 10) << c.set;
        EXPECT_EQ(object.merged_vertex_count, 0u);
        EXPECT_GT(object.edge_count, 0u);
        for (uint32_t k = 0; k < object.face_count; ++k) {
            const Face& f = object.faces[k];
            ASSERT_TRUE(f.a < object.vertex_count && f.b < object.vertex_count && f.c < object.vertex_count);
            // Welding can join two corners of one face; such a face has no area and must be gone
            // from the result.
            ASSERT_TRUE(f.a != f.b && f.b != f.c && f.a != f.c);
        }
        // The control points were fitted in place, so the surface lies in the unit box.
        float largest = 0;
        for (const Float3& p : model->sets[c.set - 1].control_points)
            largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
        EXPECT_NEAR(largest, 1.0f, 1e-3f);
        // A Bezier surface stays within the convex hull of its control points, so their bound
        // holds for the vertices too, with a little room for rounding.
        for (uint32_t k = 0; k < object.vertex_count; ++k)
            ASSERT_LE(std::fabs(object.vertices[k].x), 1.0005f);
        release_object_arrays(object, false);
    }
}

TEST(BezierSurface, DragWithoutMouseMovementRebuildsTheSameSurface) {
    auto model = fresh_model();
    MeshObject object;
    ASSERT_TRUE(build_bezier_surface(object, *model, full_build(TEAPOT), Feedback{}));
    const Surface before = surface_of(object);
    const ControlPointDrag still = drag_of(17, 0, 0, 512.0f);
    // Raised by hand so that the check after the build shows that a drag step lowers it again.
    model->rebuild_busy = true;
    ASSERT_TRUE(build_bezier_surface(object, *model, drag_step(&still), Feedback{}));
    EXPECT_FALSE(model->rebuild_busy);
    expect_same_surface(before, object);
    release_object_arrays(object, false);
}

// The zoom divides out and the transposed rotation turns the movement back into object space, so
// the same mouse movement shifts a point less at a higher zoom.
TEST(BezierSurface, DraggedPointMovesByTheInverseViewOfTheMouseMovement) {
    const ControlPointDrag d = drag_of(0, 10, -5, 100.0f);
    // Row vector (10, -5, 0) / 100 through the inverse turn: (0.1, -0.05 * 0.6, -0.05 * -0.8).
    const Float3 p = dragged_position(Float3{1, 2, 3}, d);
    EXPECT_NEAR(p.x, 1.1f, 1e-6f);
    EXPECT_NEAR(p.y, 2.0f - 0.03f, 1e-6f);
    EXPECT_NEAR(p.z, 3.0f + 0.04f, 1e-6f);

    // A drag step builds with the moved point, without writing it into the set.
    auto model = fresh_model();
    MeshObject object;
    ASSERT_TRUE(build_bezier_surface(object, *model, full_build(TEACUP), Feedback{}));
    const Surface before = surface_of(object);
    // Copied by value before the step, so that a write into the set would show up.
    const Float3 kept = model->sets[1].control_points[0];
    const ControlPointDrag moved = drag_of(0, 40, 0, 300.0f);
    ASSERT_TRUE(build_bezier_surface(object, *model, drag_step(&moved), Feedback{}));
    expect_point(model->sets[1].control_points[0], kept.x, kept.y, kept.z);
    ASSERT_EQ(object.face_count, before.faces.size());
    EXPECT_FALSE(same_bits(before.vertices.data(), object.vertices, 12 * before.vertices.size()));
    release_object_arrays(object, false);
}

TEST(BezierSurface, DragStepAfterTheBlocksWereReplacedBySmallerOnesObtainsRoomFirst) {
    auto model = fresh_model();
    MeshObject object;
    ASSERT_TRUE(build_bezier_surface(object, *model, full_build(TEAPOT), Feedback{}));
    const Surface built = surface_of(object);
    // A command replaced the surface by the tetrahedron in blocks of its own size.
    release_object_arrays(object, false);
    // The counts come before the allocation, which takes the block sizes from them.
    object.vertex_count = 4;
    object.face_count = 4;
    allocate_object_arrays(object, false, Feedback{});
    build_tetrahedron(object);
    const ControlPointDrag still = drag_of(3, 0, 0, 400.0f);
    // The model still remembers the teapot, so the step can rebuild it although the object now
    // holds a tetrahedron. Four-vertex blocks can't take the 2592 unwelded samples, so larger ones
    // must be in place before anything is written.
    ASSERT_TRUE(build_bezier_surface(object, *model, drag_step(&still), Feedback{}));
    EXPECT_TRUE(object_arrays_complete(object));
    expect_same_surface(built, object);
    release_object_arrays(object, false);
}

// Covers a drag step before any full build and a full build of set 0. Both must return false
// before touching the object, so its one triangle survives and the model still has no chosen set.
TEST(BezierSurface, NothingIsBuiltWithoutAChosenSet) {
    auto model = fresh_model();
    TestObject t({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}});
    EXPECT_FALSE(build_bezier_surface(t.object, *model, drag_step(nullptr), Feedback{}));
    EXPECT_FALSE(build_bezier_surface(t.object, *model, full_build(0), Feedback{}));
    EXPECT_EQ(t.object.vertex_count, 3u);
    EXPECT_EQ(t.object.face_count, 1u);
    EXPECT_EQ(model->chosen, 0);
}

// The second fit starts from points already in the unit box, so it should change them only by
// rounding. Hence equal counts but a tolerance on the coordinates, not a comparison of bits.
TEST(BezierSurface, ChoosingTheSameSetAgainFitsTheFittedPointsAgain) {
    auto model = fresh_model();
    MeshObject object;
    ASSERT_TRUE(build_bezier_surface(object, *model, full_build(TEASPOON), Feedback{}));
    const Surface first = surface_of(object);
    ASSERT_TRUE(build_bezier_surface(object, *model, full_build(TEASPOON), Feedback{}));
    ASSERT_EQ(object.vertex_count, first.vertices.size());
    ASSERT_EQ(object.face_count, first.faces.size());
    for (uint32_t k = 0; k < object.vertex_count; ++k) {
        ASSERT_NEAR(object.vertices[k].x, first.vertices[k].x, 1e-5f);
        ASSERT_NEAR(object.vertices[k].y, first.vertices[k].y, 1e-5f);
    }
    release_object_arrays(object, false);
}
