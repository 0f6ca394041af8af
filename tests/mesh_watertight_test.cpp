// Orienting faces and closing holes: spheres with flipped parts, holes and slits, a planar
// sheet with a hole, non-orientable and malformed meshes, real 3DS files. The mesh report
// is the check of every result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

#include "mesh/mesh_report.h"
#include "mesh/watertight.h"
#include "mesh_test_meshes.h"
#include "objfiles/objfiles.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

// ---- The check: the mesh report ----

struct EdgeCheck {
    // The counts are edges, except degenerate, which counts faces, and holes, which counts
    // openings. The tests compare a value taken before a pass with one taken after it, so both
    // must come from the same report.
    uint64_t boundary = 0, non_manifold = 0, misoriented = 0, degenerate = 0, seams = 0, holes = 0;
    double volume = 0.0, area = 0.0;
    bool closed_ = false;
    bool closed() const { return closed_; }
};

// Uses EXPECT_TRUE because ASSERT_TRUE needs a function that returns void. If the report fails,
// the test is marked failed but goes on with whatever the report holds.
EdgeCheck check_edges(const MeshObject& o) {
    MeshReport r;
    EXPECT_TRUE(compute_mesh_report(o, r, Feedback{}));
    EdgeCheck c;
    c.boundary = r.boundary_edges;
    c.non_manifold = r.non_manifold_edges;
    c.misoriented = r.misoriented_edges;
    c.degenerate = r.degenerate_faces;
    c.seams = r.seam_edges;
    c.holes = r.holes;
    c.volume = r.volume;
    c.area = r.area;
    c.closed_ = r.closed;
    return c;
}

// ---- Meshes ----

void append(TestMesh& to, const TestMesh& from) {
    // Taken before the insert, while the size still equals the index that the first appended
    // vertex will get. With 10 vertices already present, an appended face {0, 1, 2} becomes {10,
    // 11, 12}.
    const uint32_t base = uint32_t(to.vertices.size());
    to.vertices.insert(to.vertices.end(), from.vertices.begin(), from.vertices.end());
    for (const Face& f : from.faces) to.faces.push_back({f.a + base, f.b + base, f.c + base});
}

// Swapping two corners reverses the direction in which the face runs along all three sides, so its
// normal turns over while its corner set stays the same. A second flip restores the face.
void flip(Face& f) { std::swap(f.b, f.c); }

// Removes patches of faces, each grown breadth-first over shared sides from its seed face
// (seed, number of faces) in the mesh as given.
void punch_holes(TestMesh& m, const std::vector<std::pair<uint32_t, uint32_t>>& holes) {
    // Lists the faces on each side without regard to direction: key puts the smaller index first,
    // so 5-2 and 2-5 land in one entry.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<uint32_t>> by_edge;
    auto key = [](uint32_t u, uint32_t w) { return std::make_pair(std::min(u, w), std::max(u, w)); };
    for (uint32_t f = 0; f < m.faces.size(); ++f) {
        const uint32_t c[3] = {m.faces[f].a, m.faces[f].b, m.faces[f].c};
        for (int k = 0; k < 3; ++k) by_edge[key(c[k], c[(k + 1) % 3])].push_back(f);
    }
    // Faces are only marked here and dropped after the last patch, because the seeds and the
    // numbers in by_edge refer to the mesh as given. Patches that overlap remove each common face
    // once, so fewer faces go than the counts add up to.
    std::set<uint32_t> removed;
    for (const auto& [seed, count] : holes) {
        std::vector<uint32_t> queue{seed};
        std::set<uint32_t> taken{seed};
        // The queue grows inside the loop, so it is walked by index. With a count of 1 the body
        // never runs and only the seed is removed.
        for (size_t at = 0; at < queue.size() && taken.size() < count; ++at) {
            const Face& face = m.faces[queue[at]];
            const uint32_t c[3] = {face.a, face.b, face.c};
            for (int k = 0; k < 3; ++k) {
                for (uint32_t g : by_edge[key(c[k], c[(k + 1) % 3])]) {
                    // The count is tested again for each neighbour because one face can add
                    // several. The list for a side also holds the current face itself, which
                    // insert rejects as already taken.
                    if (taken.size() < count && taken.insert(g).second) queue.push_back(g);
                }
            }
        }
        removed.insert(taken.begin(), taken.end());
    }
    // The kept faces stay in their old order, but those after a removed face get lower numbers, so
    // quad_face no longer finds them.
    std::vector<Face> kept;
    for (uint32_t f = 0; f < m.faces.size(); ++f)
        if (!removed.count(f)) kept.push_back(m.faces[f]);
    m.faces = kept;
}

// The first face of quad (band, segment) of make_uv_sphere(., 48): bands 1 .. rings - 2.
uint32_t quad_face(uint32_t band, uint32_t segment, uint32_t segments = 48) {
    // Band 0 holds one face per segment and every later band two. With 48 segments, quad_face(3,
    // 0) is 48 + 96 * 2 + 0 = 240, and the quad's second face is 241. Band 0 must not be passed,
    // since band - 1 would wrap.
    return segments + 2 * segments * (band - 1) + 2 * segment;
}

constexpr double PI = 3.141592653589793;

// ---- orient ----

TEST(OrientFaces, FlippedFacesAndAnInsideOutSphereAllPointOutward) {
    TestMesh a = make_uv_sphere(16, 24, 1.0f);
    TestMesh b = make_uv_sphere(12, 16, 0.5f);
    // Moves the small sphere clear of the large one: it spans x from 2.5 to 3.5 while the other
    // ends at 1, so the two volumes simply add up.
    for (Float3& p : b.vertices) p.x += 3.0f;
    // Measured before any face is flipped, as the volume to get back. The temporary TestObject
    // lives until the end of the full expression, so its arrays are still there while the report
    // reads them.
    const EdgeCheck whole_a = check_edges(TestObject(a.vertices, a.faces).object);
    const EdgeCheck whole_b = check_edges(TestObject(b.vertices, b.faces).object);
    std::mt19937 random(7);
    std::set<uint32_t> flipped;
    while (flipped.size() < 60) flipped.insert(uint32_t(random() % a.faces.size()));
    // Face 0 may already be in the set, which then holds 60 faces instead of 61. The expected
    // number of flips below therefore uses flipped.size().
    flipped.insert(0);  // the walk's first face among them
    for (uint32_t f : flipped) flip(a.faces[f]);
    // Turning every face leaves this sphere consistent in itself, so no side of it counts as
    // misoriented. Only the sign of its volume shows that it is inside out.
    for (Face& f : b.faces) flip(f);
    append(a, b);
    TestObject t(a.vertices, a.faces);
    ASSERT_GT(check_edges(t.object).misoriented, 0u);

    OrientResult r;
    ASSERT_TRUE(orient_faces(t.object, r, Feedback{}));
    const EdgeCheck after = check_edges(t.object);
    EXPECT_EQ(after.misoriented, 0u);
    EXPECT_TRUE(after.closed());
    // An edge count can't tell outward from inward. If the small sphere still faced inward, its
    // volume would be subtracted and the sum would miss by twice that amount.
    EXPECT_NEAR(after.volume, whole_a.volume + whole_b.volume, 1e-9);
    EXPECT_GT(whole_a.volume, 0.0);
    EXPECT_EQ(r.flipped_faces, flipped.size() + b.faces.size());
    EXPECT_EQ(r.changed_components, 2u);
    EXPECT_EQ(r.components, 2u);
    EXPECT_EQ(r.misoriented_edges, 0u);

    // A second run finds nothing to do.
    const std::vector<Face> once(t.object.faces, t.object.faces + t.object.face_count);
    // The result from the first run is passed in again, so the expected 0 also shows that the
    // counts belong to one call and don't add up over several.
    ASSERT_TRUE(orient_faces(t.object, r, Feedback{}));
    EXPECT_EQ(r.flipped_faces, 0u);
    EXPECT_TRUE(same_bits(once.data(), t.object.faces, once.size() * sizeof(Face)));
}

TEST(OrientFaces, AnOpenSheetFlipsTheFewerFaces) {
    // A strip of four faces; the first two disagree with the last two, so the first two go.
    TestObject t({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}},
                 {{0, 4, 1}, {0, 4, 3}, {1, 4, 5}, {1, 5, 2}});
    OrientResult r;
    ASSERT_TRUE(orient_faces(t.object, r, Feedback{}));
    // Faces 0 and 1 both run from 0 to 4 along their common side, so they disagree. Sides 1-4 and
    // 1-5 are run in opposite directions by their two faces, so faces 0, 2 and 3 agree. Flipping
    // face 1 alone costs one flip instead of three.
    EXPECT_EQ(r.flipped_faces, 1u);
    EXPECT_EQ(check_edges(t.object).misoriented, 0u);
    EXPECT_EQ(r.components, 1u);  // vertex 6 names no face and is no chunk
}

TEST(OrientFaces, AMoebiusStripKeepsOneMisorientedEdge) {
    // Eight quads round a half-turned band: no orientation agrees everywhere.
    const uint32_t n = 8;
    std::vector<Float3> v;
    for (uint32_t i = 0; i < n; ++i) {
        // The cross-section turns by h, half the angle travelled. After a full round h is PI,
        // where cos(h) is -1, so the point for s = -1 arrives where the point for s = 1 began.
        const double t = 2 * PI * i / n, h = t / 2;
        for (int s : {-1, 1}) {
            const double r = 2 + 0.5 * s * std::cos(h);
            v.push_back({float(r * std::cos(t)), float(r * std::sin(t)), float(0.5 * s * std::sin(h))});
        }
    }
    std::vector<Face> f;
    for (uint32_t i = 0; i < n; ++i) {
        // Vertex 2i is the rim point for s = -1 and 2i + 1 the one for s = 1. The last quad has a
        // = 14, b = 15, c = 0, d = 1, and after the swap c = 1 and d = 0. Without the swap the
        // faces would form a plain ring, which can be oriented.
        uint32_t a = 2 * i, b = 2 * i + 1, c = 2 * ((i + 1) % n), d = c + 1;
        if (i == n - 1) std::swap(c, d);  // the half turn
        f.push_back({a, c, d});
        f.push_back({a, d, b});
    }
    TestObject t(v, f);
    OrientResult r;
    ASSERT_TRUE(orient_faces(t.object, r, Feedback{}));
    // The 16 faces form one ring joined by 16 sides. Turning faces one after another can make 15
    // of those sides agree, and the half turn then shows up at the last one, so one is the least
    // possible.
    EXPECT_EQ(r.misoriented_edges, 1u);
    EXPECT_EQ(check_edges(t.object).misoriented, 1u);
}

TEST(OrientFaces, MalformedInputIsLeftAsItIs) {
    // Empty.
    {
        TestObject t({}, {});
        OrientResult r;
        EXPECT_TRUE(orient_faces(t.object, r, Feedback{}));
        EXPECT_EQ(r.flipped_faces, 0u);
    }
    // A missing vertex, a degenerate face, a NaN corner and a fin of three faces on one edge:
    // only the two proper faces that disagree across edge 0-1 can change.
    const float nan = std::nanf("");
    TestObject t({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {nan, 0, 0}},
                 {{0, 1, 2}, {0, 1, 3}, {0, 1, 4}, {0, 1, 99}, {2, 2, 3}, {2, 5, 4}});
    const std::vector<Face> before(t.object.faces, t.object.faces + t.object.face_count);
    OrientResult r;
    ASSERT_TRUE(orient_faces(t.object, r, Feedback{}));
    EXPECT_EQ(r.flipped_faces, 0u);  // the fin's edge joins nothing; the rest are open parts
    // Face 3 names the missing vertex 99 and face 4 repeats corner 2. Both must come back bit for
    // bit.
    for (uint32_t f = 3; f < 5; ++f) EXPECT_TRUE(same_bits(&before[f], &t.object.faces[f], sizeof(Face)));
}

// ---- close holes ----

struct HoleCase {
    const char* name;
    // Entry i is the face count of the patch grown from seeds[i]. The test has five seeds, so a
    // case may list at most five patches.
    std::vector<uint32_t> hole_faces;  // patches, each from its own seed
};

class CloseHolesSphere : public ::testing::TestWithParam<HoleCase> {};

TEST_P(CloseHolesSphere, ClosedWithoutDegenerateMisorientedOrNonManifoldEdges) {
    TestMesh m = make_uv_sphere(32, 48);
    // The volume of the unbroken sphere, measured before punch_holes changes the mesh.
    const double whole = check_edges(TestObject(m.vertices, m.faces).object).volume;
    // Seeds spread over the sphere, far enough apart that the patches don't meet.
    const uint32_t seeds[] = {quad_face(3, 0), quad_face(28, 10), quad_face(8, 24), quad_face(22, 36),
                              quad_face(15, 10)};
    std::vector<std::pair<uint32_t, uint32_t>> holes;
    for (size_t i = 0; i < GetParam().hole_faces.size(); ++i)
        holes.push_back({seeds[i], GetParam().hole_faces[i]});
    punch_holes(m, holes);
    TestObject t(m.vertices, m.faces);
    const uint32_t faces_before = t.object.face_count;
    // Checks the setup: if two patches met, their openings would merge and the report would find
    // fewer holes than the case lists.
    ASSERT_EQ(check_edges(t.object).holes, GetParam().hole_faces.size());

    CloseHolesResult r;
    // A limit of 0 leaves no hole out for its size: even the 80-face patch is expected to close.
    ASSERT_TRUE(close_holes(t.object, 0, r, Feedback{}));
    const EdgeCheck after = check_edges(t.object);
    EXPECT_TRUE(after.closed()) << after.boundary << " boundary, " << after.non_manifold << " non-manifold";
    EXPECT_EQ(after.misoriented, 0u);
    EXPECT_EQ(after.degenerate, 0u);
    // The fill need not follow the curve of the sphere, so the volume may differ by 2 percent. A
    // fill turned inward or laid far from the surface would show here.
    EXPECT_NEAR(after.volume, whole, 0.02 * whole);
    EXPECT_EQ(r.holes_closed, GetParam().hole_faces.size());
    EXPECT_EQ(r.holes_left, 0u);
    // The rim of a punched hole has no duplicate vertices to join, so all of the closing must come
    // from added faces.
    EXPECT_EQ(r.seam_edges, 0u);
    EXPECT_EQ(r.faces_added, t.object.face_count - faces_before);
}

// The first five cases try one patch size each. The last punches all five sizes into one sphere,
// so that the holes are found and filled in the same call.
INSTANTIATE_TEST_SUITE_P(Holes, CloseHolesSphere,
                         ::testing::Values(HoleCase{"one", {1}}, HoleCase{"three", {3}},
                                           HoleCase{"twelve", {12}}, HoleCase{"forty", {40}},
                                           HoleCase{"eighty", {80}},
                                           HoleCase{"five_at_once", {1, 3, 12, 40, 80}}),
                         [](const ::testing::TestParamInfo<HoleCase>& param_info) {
                             // The name becomes part of the test's name, where GoogleTest requires
                             // it to be unique and without spaces or punctuation.
                             return std::string(param_info.param.name);
                         });

TEST(CloseHoles, ALongSlitRoundTheSphereCloses) {
    // The faces of one band next to the equator over 40 of its 48 segments.
    const uint32_t rings = 32, segments = 48;
    TestMesh m = make_uv_sphere(rings, segments);
    const double whole = check_edges(TestObject(m.vertices, m.faces).object).volume;
    const uint32_t band = 15;  // quads between rings 15 and 16
    std::vector<Face> kept;
    for (uint32_t f = 0; f < m.faces.size(); ++f) {
        // The same number as quad_face(15, 0): 48 + 96 * 14 = 1392. Faces 1392 to 1471 are left
        // out, which is 40 quads of two faces.
        const uint32_t first = segments + 2 * segments * (band - 1);
        const bool slit = f >= first && f < first + 2 * 40;
        if (!slit) kept.push_back(m.faces[f]);
    }
    m.faces = kept;
    TestObject t(m.vertices, m.faces);
    // The rim has 40 sides along each edge of the band and one at each end, 82 in all.
    ASSERT_EQ(check_edges(t.object).boundary, 2u * 40 + 2);

    CloseHolesResult r;
    ASSERT_TRUE(close_holes(t.object, 0, r, Feedback{}));
    const EdgeCheck after = check_edges(t.object);
    EXPECT_TRUE(after.closed());
    EXPECT_EQ(after.misoriented, 0u);
    EXPECT_EQ(after.degenerate, 0u);
    EXPECT_NEAR(after.volume, whole, 0.02 * whole);
    EXPECT_EQ(r.holes_closed, 1u);
    // The fill lies along the slit, close to the sphere, not across its inside.
    for (uint32_t i = uint32_t(m.faces.size()); i < t.object.face_count; ++i) {
        const Face& g = t.object.faces[i];
        const Float3 &a = t.object.vertices[g.a], &b = t.object.vertices[g.b], &c = t.object.vertices[g.c];
        const float x = (a.x + b.x + c.x) / 3, y = (a.y + b.y + c.y) / 3, z = (a.z + b.z + c.z) / 3;
        // All corners lie on the unit sphere, so the centre of a small face is almost at distance
        // 1. The centre of a face reaching across the inside would be much nearer to the origin.
        EXPECT_GT(std::sqrt(x * x + y * y + z * z), 0.99f) << "face " << i;
    }
}

TEST(CloseHoles, APlanarSquareWithASquareHoleFillsTheHoleAndLeavesTheRim) {
    // A 6 x 6 grid of quads in z = 0 without its middle 2 x 2.
    std::vector<Float3> v;
    for (uint32_t y = 0; y <= 6; ++y)
        for (uint32_t x = 0; x <= 6; ++x) v.push_back({float(x), float(y), 0.0f});
    std::vector<Face> f;
    for (uint32_t y = 0; y < 6; ++y) {
        for (uint32_t x = 0; x < 6; ++x) {
            if (x >= 2 && x < 4 && y >= 2 && y < 4) continue;
            // A row has 7 vertices, so a + 7 lies above a and a + 8 above a + 1. Both faces of the
            // quad run counterclockwise seen from +z, which is the direction the fill has to
            // match.
            const uint32_t a = y * 7 + x;
            f.push_back({a, a + 1, a + 8});
            f.push_back({a, a + 8, a + 7});
        }
    }
    TestObject t(v, f);
    CloseHolesResult r;
    ASSERT_TRUE(close_holes(t.object, 0, r, Feedback{}));
    const EdgeCheck after = check_edges(t.object);
    EXPECT_EQ(r.holes_closed, 1u);
    EXPECT_EQ(r.holes_left, 1u);  // the outer rim: filling it would lay faces over the sheet
    // Four sides of 6 make 24. The 8 sides round the middle opening must be gone from the count.
    EXPECT_EQ(after.boundary, 24u);
    EXPECT_EQ(after.misoriented, 0u);
    EXPECT_EQ(after.degenerate, 0u);
    EXPECT_EQ(after.non_manifold, 0u);
    // The full 6 x 6 square. A fill that overlapped the sheet or itself would make the sum larger,
    // and a gap would make it smaller.
    EXPECT_DOUBLE_EQ(after.area, 36.0);  // no face overlaps another
    for (uint32_t i = uint32_t(f.size()); i < t.object.face_count; ++i) {
        const Face& g = t.object.faces[i];
        const Float3 &a = v[g.a], &b = v[g.b], &c = v[g.c];
        // Twice the signed area in the xy plane, positive when the corners run counterclockwise.
        // Positions are read from v, so this relies on the pass keeping the vertex numbers.
        EXPECT_GT((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x), 0.0f)
            << "face " << i << " faces down";
    }
}

TEST(CloseHoles, AHoleLimitLeavesTheLargerHoles) {
    TestMesh m = make_uv_sphere(32, 48);
    // Three faces joined by two common sides have a rim of 3 * 3 - 2 * 2 = 5 sides, which is
    // within the limit of 6 used below. The rim of the 40-face patch is longer.
    punch_holes(m, {{quad_face(20, 10), 40}, {quad_face(5, 6), 3}});
    TestObject t(m.vertices, m.faces);
    CloseHolesResult r;
    ASSERT_TRUE(close_holes(t.object, 6, r, Feedback{}));
    EXPECT_EQ(r.holes_closed, 1u);
    EXPECT_EQ(r.holes_left, 1u);
    // Shows that the hole left open is the large one, since the small one has only 5 sides.
    EXPECT_GT(check_edges(t.object).boundary, 6u);
}

TEST(CloseHoles, TwoHolesTouchingAtAVertexAreFilledAsTwoLoops) {
    // Two quads of neighbouring bands that share just one corner.
    TestMesh m = make_uv_sphere(16, 24);
    // The segment count must be passed because the default is 48. The quads start at faces 24 + 48
    // * 5 + 6 = 270 and 24 + 48 * 6 + 8 = 320. They are diagonal neighbours, so four boundary
    // sides meet at their common corner and could also be followed as one loop.
    const uint32_t band_a = quad_face(6, 3, 24), band_b = quad_face(7, 4, 24);
    std::vector<Face> kept;
    for (uint32_t f = 0; f < m.faces.size(); ++f)
        if (f != band_a && f != band_a + 1 && f != band_b && f != band_b + 1) kept.push_back(m.faces[f]);
    m.faces = kept;
    TestObject t(m.vertices, m.faces);
    CloseHolesResult r;
    ASSERT_TRUE(close_holes(t.object, 0, r, Feedback{}));
    const EdgeCheck after = check_edges(t.object);
    EXPECT_TRUE(after.closed());
    EXPECT_EQ(after.misoriented, 0u);
    EXPECT_EQ(after.degenerate, 0u);
    EXPECT_EQ(r.holes_closed, 2u);
}

TEST(CloseHoles, SeamsAreStitchedNotFilled) {
    // A sphere cut along a meridian into two halves whose seam vertices are copies: the
    // seam closes by joining them, with no face laid across it.
    TestMesh m = make_uv_sphere(8, 12);
    const uint32_t count = uint32_t(m.vertices.size());
    // Every face with a corner on the meridian j = 0 at the side j = 11..0 takes copies.
    std::vector<uint32_t> copy(count, 0);
    // Runs to the saved count because the body appends vertices. The copies are numbered from
    // count upward, so 0 in copy can stand for "no copy".
    for (uint32_t i = 0; i < count; ++i) {
        // Held by value, since push_back may move the array that a reference would point into.
        const Float3 p = m.vertices[i];
        const bool on_meridian = std::fabs(p.y) < 1e-6f && p.x >= 0.0f;
        if (on_meridian) {
            copy[i] = uint32_t(m.vertices.size());
            m.vertices.push_back(p);
        }
    }
    for (Face& f : m.faces) {
        // A face lies on the west side if one of its corners has y clearly below 0. Only those
        // faces change to the copies and the east side keeps the originals. Corners on the far
        // meridian, at negative x, have no copy, so the sphere opens along one side and stays in
        // one piece.
        bool west = false;
        for (uint32_t c : {f.a, f.b, f.c}) west = west || m.vertices[c].y < -1e-6f;
        if (!west) continue;
        for (uint32_t* c : {&f.a, &f.b, &f.c})
            if (copy[*c]) *c = copy[*c];
    }
    TestObject t(m.vertices, m.faces);
    const uint32_t faces_before = t.object.face_count;
    ASSERT_GT(check_edges(t.object).boundary, 0u);
    CloseHolesResult r;
    ASSERT_TRUE(close_holes(t.object, 0, r, Feedback{}));
    EXPECT_GT(r.seam_edges, 0u);
    EXPECT_EQ(r.faces_added, 0u);
    EXPECT_EQ(t.object.face_count, faces_before);
    // Back to the number before the copies were made: joining a seam also removes the duplicate
    // vertices.
    EXPECT_EQ(t.object.vertex_count, count);
    EXPECT_TRUE(check_edges(t.object).closed());
}

TEST(CloseHoles, MalformedInputGivesNoCrashAndKeepsWhatItCannotFill) {
    {
        TestObject t({}, {});
        CloseHolesResult r;
        EXPECT_TRUE(close_holes(t.object, 0, r, Feedback{}));
        EXPECT_EQ(r.faces_added, 0u);
    }
    // An open box (a cube without its top) with one face naming a missing vertex beside the
    // opening: the top touches the bad face, so it stays open.
    std::vector<Float3> v = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                             {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    std::vector<Face> f = {{0, 2, 1}, {0, 3, 2}, {0, 1, 5}, {0, 5, 4}, {1, 2, 6}, {1, 6, 5},
                           {2, 3, 7}, {2, 7, 6}, {3, 0, 4}, {3, 4, 7}, {4, 5, 77}};
    TestObject t(v, f);
    CloseHolesResult r;
    ASSERT_TRUE(close_holes(t.object, 0, r, Feedback{}));
    EXPECT_EQ(r.holes_closed, 0u);
    // The bad face {4, 5, 77} uses side 4-5 of the opening, which {0, 5, 4} already uses.
    EXPECT_EQ(r.holes_left, 1u);
    EXPECT_EQ(t.object.face_count, f.size());
    // Without the bad face the top closes with two faces.
    f.pop_back();
    // A fresh object is built from the shortened list, so the second half doesn't depend on what
    // the first call did to t.
    TestObject u(v, f);
    ASSERT_TRUE(close_holes(u.object, 0, r, Feedback{}));
    EXPECT_EQ(r.holes_closed, 1u);
    // An opening with four sides takes 4 - 2 = 2 triangles.
    EXPECT_EQ(r.faces_added, 2u);
    EXPECT_TRUE(check_edges(u.object).closed());
    EXPECT_NEAR(check_edges(u.object).volume, 1.0, 1e-12);
}

TEST(CloseHoles, AStopLeavesTheObjectAsItWas) {
    TestMesh m = make_uv_sphere(32, 48);
    punch_holes(m, {{quad_face(20, 10), 40}});
    TestObject t(m.vertices, m.faces);
    ProgressChannel channel;
    // Set before the call, so the stop doesn't depend on timing.
    channel.cancel = true;
    Feedback feedback;
    feedback.progress = &channel;
    const Face* faces = t.object.faces;
    CloseHolesResult r;
    EXPECT_FALSE(close_holes(t.object, 0, r, feedback));
    // Compares the pointer as well as the count, so replacing the array with an equal one would
    // fail too.
    EXPECT_EQ(t.object.faces, faces);
    EXPECT_EQ(t.object.face_count, m.faces.size());
    OrientResult o;
    EXPECT_FALSE(orient_faces(t.object, o, feedback));
}

// Builds a whole mesh report for one number, so a test that also needs other counts pays for a
// second report.
uint64_t count_seam_edges(const MeshObject& o) { return check_edges(o).seams; }

TEST(CloseHoles, ARealVehicleFileGetsNoFaceAcrossASeam) {
    const std::string dir = testdata_dir();
    if (dir.empty()) GTEST_SKIP() << "test data folder /work/shared/testdata is absent";
    const auto file = platform::read_whole_file(dir + "/3ds/jeep1.3ds");
    if (!file) GTEST_SKIP() << "jeep1.3ds is absent from the test data";
    const ObjectCounts counts = count_3ds(file->data(), file->size());
    // The extra element keeps the arrays non-empty when a count is 0, because data() of an empty
    // vector may be null. The resize after reading drops it again.
    std::vector<Float3> v(counts.vertices + 1);
    std::vector<Face> f(counts.faces + 1);
    read_3ds(file->data(), file->size(), v.data(), f.data());
    v.resize(counts.vertices);
    f.resize(counts.faces);
    TestObject t(v, f);
    const uint64_t seams_before = count_seam_edges(t.object);
    const EdgeCheck before = check_edges(t.object);
    ASSERT_GT(seams_before, 0u) << "the file was chosen for its seams";

    CloseHolesResult r;
    ASSERT_TRUE(close_holes(t.object, 0, r, Feedback{}));
    EXPECT_GT(r.seam_edges, 0u);
    const EdgeCheck after = check_edges(t.object);
    // Seams stitched, never bridged: no new face has two corners at one position, none is
    // degenerate, and no edge became non-manifold.
    EXPECT_LT(count_seam_edges(t.object), seams_before);
    EXPECT_EQ(after.degenerate, before.degenerate);
    EXPECT_LE(after.non_manifold, before.non_manifold);
    EXPECT_LT(after.boundary, before.boundary);
    // The added faces are the last faces_added ones, counted back from the new end.
    for (uint32_t i = t.object.face_count - r.faces_added; i < t.object.face_count; ++i) {
        const Face& g = t.object.faces[i];
        const Float3 &a = t.object.vertices[g.a], &b = t.object.vertices[g.b], &c = t.object.vertices[g.c];
        // Compares positions exactly and not indices: two corners can be different vertices at the
        // same place. A NaN coordinate equals nothing, so such a corner never matches.
        auto same = [](const Float3& p, const Float3& q) { return p.x == q.x && p.y == q.y && p.z == q.z; };
        EXPECT_FALSE(same(a, b) || same(b, c) || same(a, c)) << "face " << i << " lies across a seam";
    }
}

TEST(Watertight, EveryReal3dsFileKeepsItsSoundPartsSound) {
    const std::string dir = testdata_dir();
    if (dir.empty()) GTEST_SKIP() << "test data folder /work/shared/testdata is absent";
    int files = 0;
    for (const char* name : {"CameraRollAnimWithChildObject.3ds",
                             "Granate.3DS",
                             "allemagne.3DS",
                             "amphimath_pillars.3DS",
                             "apollo.3ds",
                             "bacchus.3ds",
                             "cart_wheel.3DS",
                             "cube_with_diffuse_texture.3DS",
                             "cubes_with_alpha.3DS",
                             "fels.3ds",
                             "indochine.3DS",
                             "invalid.3ds",
                             "jeep1.3ds",
                             "mar_rifle.3ds",
                             "marsodyssey.3ds",
                             "monaco.3DS",
                             "mp5_sil.3ds",
                             "p47d.3ds",
                             "pyramob.3DS",
                             "room.3ds",
                             "test1.3ds",
                             "testFormatDetection",
                             "toutatis.3ds",
                             "valid.3ds"}) {
        const auto file = platform::read_whole_file(dir + "/3ds/" + name);
        // A missing file is passed over, so a partial data folder still tests what it has. The
        // test is skipped only if none can be read.
        if (!file) continue;
        ++files;
        const ObjectCounts counts = count_3ds(file->data(), file->size());
        std::vector<Float3> v(counts.vertices + 1);
        std::vector<Face> f(counts.faces + 1);
        read_3ds(file->data(), file->size(), v.data(), f.data());
        v.resize(counts.vertices);
        f.resize(counts.faces);
        TestObject t(v, f);
        const EdgeCheck before = check_edges(t.object);
        const uint64_t seams = count_seam_edges(t.object);

        CloseHolesResult closed;
        ASSERT_TRUE(close_holes(t.object, 0, closed, Feedback{})) << name;
        const EdgeCheck after = check_edges(t.object);
        EXPECT_LE(after.non_manifold, before.non_manifold) << name;
        EXPECT_EQ(after.degenerate, before.degenerate) << name;
        EXPECT_LE(after.boundary, before.boundary) << name;
        EXPECT_LE(count_seam_edges(t.object), seams) << name;
        // Two faces along an open seam share no edge, so their disagreement isn't counted until
        // stitching joins them. The allowance is the number of such seams that the pass itself
        // reports.
        EXPECT_LE(after.misoriented, before.misoriented + closed.misoriented_seams) << name;
        // v still has the size from before the pass, because TestObject copied it.
        EXPECT_EQ(t.object.vertex_count, v.size() - closed.joined_vertices) << name;
        for (uint32_t i = t.object.face_count - closed.faces_added; i < t.object.face_count; ++i) {
            const Face& g = t.object.faces[i];
            const Float3 &a = t.object.vertices[g.a], &b = t.object.vertices[g.b],
                         &c = t.object.vertices[g.c];
            auto same = [](const Float3& p, const Float3& q) {
                return p.x == q.x && p.y == q.y && p.z == q.z;
            };
            ASSERT_FALSE(same(a, b) || same(b, c) || same(a, c))
                << name << ": face " << i << " lies across a seam";
        }

        OrientResult oriented;
        ASSERT_TRUE(orient_faces(t.object, oriented, Feedback{})) << name;
        const EdgeCheck last = check_edges(t.object);
        EXPECT_LE(last.misoriented, after.misoriented) << name;
        // The pass's own count of what it could not fix must match the report's separate count.
        EXPECT_EQ(last.misoriented, oriented.misoriented_edges) << name;
        // Flipping changes only the direction of a face, so it can neither open nor close an edge.
        EXPECT_EQ(last.boundary, after.boundary) << name;
    }
    if (files == 0) GTEST_SKIP() << "no 3DS file in the test data";
}

TEST(Watertight, RandomSoupsStayConsistent) {
    // Repeated corners, degenerate and duplicate faces, non-manifold edges everywhere.
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        // Gives 24 to 43 vertices and 21 to 80 faces. Seed 60, for example, has 80 faces on only
        // 24 vertices, so many sides are shared by chance.
        const TestMesh m = make_random_mesh(24 + seed % 20, 20 + seed, seed);
        TestObject t(m.vertices, m.faces);
        const EdgeCheck before = check_edges(t.object);
        CloseHolesResult closed;
        ASSERT_TRUE(close_holes(t.object, 0, closed, Feedback{}));
        OrientResult oriented;
        ASSERT_TRUE(orient_faces(t.object, oriented, Feedback{}));
        const EdgeCheck after = check_edges(t.object);
        EXPECT_LE(after.non_manifold, before.non_manifold);
        EXPECT_EQ(after.degenerate, before.degenerate);
        EXPECT_EQ(after.misoriented, oriented.misoriented_edges);
        // Bad faces have to stay: the count may grow only by the faces the pass reports as added.
        EXPECT_EQ(t.object.face_count, m.faces.size() + closed.faces_added);
        for (uint32_t f = 0; f < t.object.face_count; ++f) {
            const Face& g = t.object.faces[f];
            // Checked against the count after both passes, because joining vertices lowers it and
            // a corner still holding an old number could point past the end.
            ASSERT_TRUE(g.a < t.object.vertex_count && g.b < t.object.vertex_count &&
                        g.c < t.object.vertex_count);
        }
    }
}

}  // namespace
