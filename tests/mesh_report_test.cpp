// The mesh report: every count on small hand-made defects and on random face soups against
// a plain reference written from the definitions, area and volume against closed forms, and
// the objects that name missing vertices, hold NaN or have nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <set>
#include <vector>

#include "mesh/analysis.h"
#include "mesh/mesh_report.h"
#include "mesh/prepare_object.h"
#include "mesh_test_meshes.h"
#include "panel/mesh_report_display.h"

namespace {

// ---- Plain reference, one definition at a time ----

struct Reference {
    // The counts share one type so that a test can choose among them through a pointer to member.
    uint64_t degenerate = 0, boundary = 0, holes = 0, non_manifold_edges = 0, non_manifold_vertices = 0;
    uint64_t misoriented = 0, duplicates = 0, unused = 0, components = 0, seams = 0;
    bool closed = false;
    // Such a face has no usable positions, so even a closed mesh then has no known volume.
    bool left_out = false;  // a face names a missing vertex
    double area = 0, volume = 0;
};

// An index is present when it is below the vertex count n. The positions of a face may be read
// only after this check.
bool present(const Face& f, size_t n) { return f.a < n && f.b < n && f.c < n; }
bool three_different(const Face& f) { return f.a != f.b && f.b != f.c && f.a != f.c; }
// Edges and fans are built from these faces alone; degenerate, duplicate and component counts look
// at the others too.
bool proper(const Face& f, size_t n) { return present(f, n) && three_different(f); }
bool contains(const Face& f, uint32_t v) { return f.a == v || f.b == v || f.c == v; }
// Sorting drops the winding and the starting corner, so (0 2 1) and (1 0 2) compare equal as
// copies of one face.
std::vector<uint32_t> sorted_triple(const Face& f) {
    std::vector<uint32_t> s{f.a, f.b, f.c};
    std::sort(s.begin(), s.end());
    return s;
}
// +1 when the face runs from p to q, -1 from q to p, 0 when it has no such side.
int direction(const Face& f, uint32_t p, uint32_t q) {
    const uint32_t c[3] = {f.a, f.b, f.c};
    // The remainder closes the triangle from the third corner back to the first. With three
    // different corners a pair p, q is at most one side, so the first match settles the sign.
    for (int i = 0; i < 3; ++i) {
        if (c[i] == p && c[(i + 1) % 3] == q) return 1;
        if (c[i] == q && c[(i + 1) % 3] == p) return -1;
    }
    return 0;
}
// Exact comparison without a tolerance. NaN equals nothing, so a position with NaN doesn't even
// match itself.
bool same_position(const Float3& p, const Float3& q) { return p.x == q.x && p.y == q.y && p.z == q.z; }

// Stands for "this edge doesn't touch v" in the search below. It can't collide with a real index
// there, as the edges come from faces whose indices are below the vertex count.
constexpr uint32_t NOBODY = 0xFFFFFFFFu;

// Pieces of an undirected graph given as a list of edges, over the vertices they touch.
uint64_t graph_pieces(const std::vector<std::pair<uint32_t, uint32_t>>& edges) {
    // A breadth-first search that scans the full edge list for each vertex taken from the queue:
    // slow, but easy to check by eye. The edges (0 1), (1 2), (5 6) give two pieces.
    std::set<uint32_t> seen;
    uint64_t pieces = 0;
    for (const auto& start : edges) {
        // Testing one end is enough: once it has been reached, the search has also reached the
        // other end.
        if (seen.count(start.first)) continue;
        ++pieces;
        std::deque<uint32_t> queue{start.first};
        seen.insert(start.first);
        while (!queue.empty()) {
            const uint32_t v = queue.front();
            queue.pop_front();
            for (const auto& e : edges) {
                for (uint32_t w : {e.first == v ? e.second : NOBODY, e.second == v ? e.first : NOBODY})
                    if (w != NOBODY && !seen.count(w)) {
                        seen.insert(w);
                        queue.push_back(w);
                    }
            }
        }
    }
    return pieces;
}

// Goes through the definitions one after another: per-face sums, the edge table, holes and seams
// from its boundary edges, then fans, unused vertices, duplicates and components. The later loops
// are quadratic or worse, so this suits small meshes; the large-mesh test counts edges by itself.
Reference reference_report(const TestMesh& m) {
    Reference r;
    const size_t n = m.vertices.size();
    const std::vector<Face>& faces = m.faces;
    for (const Face& f : faces) {
        // Repeated indices make a face degenerate even when it names a missing vertex, since no
        // position is needed to tell. The else keeps a face from being counted twice.
        if (!three_different(f)) {
            ++r.degenerate;
        } else if (present(f, n)) {
            const Float3 &a = m.vertices[f.a], &b = m.vertices[f.b], &c = m.vertices[f.c];
            const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
            const double w[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
            const double x = u[1] * w[2] - u[2] * w[1], y = u[2] * w[0] - u[0] * w[2],
                         z = u[0] * w[1] - u[1] * w[0];
            // A cross product of exactly zero means that the corners lie on one line or coincide.
            // There is no tolerance, so a very thin triangle is not counted.
            if (x == 0 && y == 0 && z == 0) ++r.degenerate;
        }
        if (!present(f, n)) r.left_out = true;
        if (present(f, n)) {
            const Float3 &a = m.vertices[f.a], &b = m.vertices[f.b], &c = m.vertices[f.c];
            const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
            const double w[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
            const double x = u[1] * w[2] - u[2] * w[1], y = u[2] * w[0] - u[0] * w[2],
                         z = u[0] * w[1] - u[1] * w[0];
            // The cross product's length is the area of the parallelogram, and half of it is the
            // triangle's. Faces with repeated indices come through here too and add no area.
            r.area += 0.5 * std::sqrt(x * x + y * y + z * z);
            // Signed volume of the tetrahedron from the origin to the face, a . (b x c) / 6,
            // positive for outward winding. For the cube of side 2 each of the 12 faces gives 4 /
            // 6, and the sum is 8. With consistent winding on a closed mesh the choice of origin
            // cancels out.
            r.volume += (double(a.x) * (double(b.y) * c.z - double(b.z) * c.y) +
                         double(a.y) * (double(b.z) * c.x - double(b.x) * c.z) +
                         double(a.z) * (double(b.x) * c.y - double(b.y) * c.x)) /
                        6.0;
        }
    }
    // Edges: every side of a proper face, with the directions the faces run through it.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<int>> edges;
    for (const Face& f : faces) {
        if (!proper(f, n)) continue;
        for (auto side : {std::make_pair(f.a, f.b), std::make_pair(f.b, f.c), std::make_pair(f.c, f.a)}) {
            // The key is the smaller index first, so both neighbours of an edge meet in one entry.
            // std::minmax returns references into side, which is why side has to be a named copy
            // that outlives key.
            const auto key = std::minmax(side.first, side.second);
            edges[{key.first, key.second}].push_back(direction(f, key.first, key.second));
        }
    }
    std::vector<std::pair<uint32_t, uint32_t>> boundary;
    // One face makes a boundary edge, two a regular one, three or more a non-manifold one. Two
    // neighbours wound alike run through their edge in opposite directions, so equal signs mean
    // that one of them is flipped. With three or more faces the winding is not judged.
    for (const auto& [edge, dirs] : edges) {
        if (dirs.size() == 1) boundary.push_back(edge);
        if (dirs.size() >= 3) ++r.non_manifold_edges;
        if (dirs.size() == 2 && dirs[0] == dirs[1]) ++r.misoriented;
    }
    r.boundary = boundary.size();
    // A hole is a connected piece of boundary and not a single loop: two loops that meet in a
    // vertex count once.
    r.holes = graph_pieces(boundary);
    // A boundary edge is a seam when another boundary edge, with other indices, has its ends at
    // the same two positions in either order. The break counts each edge once, however many
    // partners it has, so a matching pair adds two.
    for (const auto& e : boundary)
        for (const auto& g : boundary) {
            if (e == g) continue;
            const Float3 &p = m.vertices[e.first], &q = m.vertices[e.second];
            const Float3 &s = m.vertices[g.first], &t = m.vertices[g.second];
            if ((same_position(p, s) && same_position(q, t)) ||
                (same_position(p, t) && same_position(q, s))) {
                ++r.seams;
                break;
            }
        }
    // Winding plays no part, so a mesh with flipped faces can be closed. Without the first test a
    // mesh that has no edges would pass.
    r.closed = !edges.empty() && r.boundary == 0 && r.non_manifold_edges == 0;
    // Fans: the proper faces at v, two joined when they share a side at v, that is a
    // second corner.
    for (uint32_t v = 0; v < n; ++v) {
        std::vector<Face> around;
        for (const Face& f : faces)
            if (proper(f, n) && contains(f, v)) around.push_back(f);
        // Search over the faces around v: each start from a face not yet reached opens a new fan.
        std::vector<bool> reached(around.size(), false);
        int fans = 0;
        for (size_t s = 0; s < around.size(); ++s) {
            if (reached[s]) continue;
            ++fans;
            std::deque<size_t> queue{s};
            reached[s] = true;
            while (!queue.empty()) {
                const Face f = around[queue.front()];
                queue.pop_front();
                for (size_t g = 0; g < around.size(); ++g) {
                    if (reached[g]) continue;
                    bool side = false;
                    // Both faces contain v, so one more common corner w means that they share the
                    // side v-w.
                    for (uint32_t w : {f.a, f.b, f.c})
                        if (w != v && contains(around[g], w)) side = true;
                    if (side) {
                        reached[g] = true;
                        queue.push_back(g);
                    }
                }
            }
        }
        // One fan is normal, whether it closes or not. Two or more mean that parts of the surface
        // touch in this vertex alone.
        if (fans >= 2) ++r.non_manifold_vertices;
        // Degenerate faces and faces naming missing vertices count as use here, unlike in the fans
        // above.
        bool named = false;
        for (const Face& f : faces) named = named || contains(f, v);
        if (!named) ++r.unused;
    }
    // A face counts when an equal one stands before it, so k copies of one face add k - 1.
    for (size_t i = 0; i < faces.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (sorted_triple(faces[i]) == sorted_triple(faces[j])) {
                ++r.duplicates;
                break;
            }
    // Components: faces joined when they share one or two indices, one of them present.
    std::vector<bool> reached(faces.size(), false);
    for (size_t s = 0; s < faces.size(); ++s) {
        if (reached[s]) continue;
        ++r.components;
        std::deque<size_t> queue{s};
        reached[s] = true;
        while (!queue.empty()) {
            const std::vector<uint32_t> q = sorted_triple(faces[queue.front()]);
            queue.pop_front();
            for (size_t g = 0; g < faces.size(); ++g) {
                if (reached[g]) continue;
                int shared = 0;
                bool shared_present = false;
                for (int k = 0; k < 3; ++k) {
                    // The triple is sorted, so a repeated index stands next to its twin and is
                    // counted once.
                    if (k > 0 && q[k] == q[k - 1]) continue;
                    if (contains(faces[g], q[k])) {
                        ++shared;
                        shared_present = shared_present || q[k] < n;
                    }
                }
                // Three shared indices don't join: copies of one face stay apart unless other
                // faces connect them. An index beyond the vertices doesn't join either when it is
                // all that two faces share.
                if ((shared == 1 || shared == 2) && shared_present) {
                    reached[g] = true;
                    queue.push_back(g);
                }
            }
        }
    }
    return r;
}

// Without a progress channel nothing can ask for a stop, so the computation is expected to finish
// and return true.
MeshReport report_of(const TestMesh& m) {
    TestObject t(m.vertices, m.faces);
    MeshReport report;
    EXPECT_TRUE(compute_mesh_report(t.object, report, Feedback{}));
    return report;
}

void expect_counts_match(const MeshReport& got, const Reference& want, const char* name) {
    SCOPED_TRACE(name);
    EXPECT_EQ(got.degenerate_faces, want.degenerate);
    EXPECT_EQ(got.boundary_edges, want.boundary);
    EXPECT_EQ(got.holes, want.holes);
    EXPECT_EQ(got.non_manifold_edges, want.non_manifold_edges);
    EXPECT_EQ(got.non_manifold_vertices, want.non_manifold_vertices);
    EXPECT_EQ(got.misoriented_edges, want.misoriented);
    EXPECT_EQ(got.duplicate_faces, want.duplicates);
    EXPECT_EQ(got.unused_vertices, want.unused);
    EXPECT_EQ(got.components, want.components);
    EXPECT_EQ(got.seam_edges, want.seams);
    EXPECT_EQ(got.closed, want.closed);
    // Relative for large values; the added 1 leaves a margin of 1e-9 when the area is zero.
    EXPECT_NEAR(got.area, want.area, 1e-9 * (1 + want.area));
    // The reference doesn't look for NaN or infinite positions, so this equality is meant for
    // meshes with finite ones.
    EXPECT_EQ(got.volume_known, want.closed && !want.left_out);
    if (got.volume_known) {
        EXPECT_NEAR(got.volume, want.volume, 1e-9 * (1 + std::abs(want.volume)));
    }
}

// The chunk count of "Srch Chunk" on the same faces.
uint32_t chunk_count_of(const TestMesh& m) {
    TestObject t(m.vertices, m.faces);
    AnalysisResults results;
    EXPECT_TRUE(find_chunks(t.object, results, Feedback{}));
    // Read before the release below, which gives up what the results hold.
    const uint32_t count = results.chunk_count;
    release_chunk_ids(results);
    return count;
}

// ---- Fixtures ----

// A cube of side 2 around the origin, outward winding; 8 vertices, 12 faces.
TestMesh cube(float half = 1.0f, Float3 centre = {0, 0, 0}) {
    // The bits of the vertex index choose the signs: bit 0 for x, bit 1 for y, bit 2 for z. Vertex
    // 5 (binary 101) is at +x, -y, +z.
    TestMesh m;
    for (int i = 0; i < 8; ++i)
        m.vertices.push_back({centre.x + ((i & 1) ? half : -half), centre.y + ((i & 2) ? half : -half),
                              centre.z + ((i & 4) ? half : -half)});
    // Quad k becomes faces 2k and 2k + 1, split along its first and third corner. Tests rely on
    // this order: faces 0 and 1 are the side at -z, faces 2 and 3 the one at +z.
    const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto& q : quads) {
        m.faces.push_back({q[0], q[1], q[2]});
        m.faces.push_back({q[0], q[2], q[3]});
    }
    return m;
}

TestMesh tetrahedron() {
    // Wound outward like the cube, so its volume is positive. Fixtures below append faces to it
    // and count on vertices 0 to 3 being these corners.
    return {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}}};
}

// A regular octahedron with its corners at distance r from the origin.
TestMesh octahedron(float r) {
    TestMesh m{{{r, 0, 0}, {-r, 0, 0}, {0, r, 0}, {0, -r, 0}, {0, 0, r}, {0, 0, -r}}, {}};
    // Four faces around the corner at +z, then four around the one at -z with the reverse order,
    // so that all eight face outward.
    m.faces = {{0, 2, 4}, {2, 1, 4}, {1, 3, 4}, {3, 0, 4}, {2, 0, 5}, {1, 2, 5}, {3, 1, 5}, {0, 3, 5}};
    return m;
}

// A latitude-longitude sphere of radius r: poles 0 and 1, rings of `segments` vertices.
TestMesh uv_sphere(double r, uint32_t rings, uint32_t segments) {
    // rings is the number of steps from pole to pole, so there are rings - 1 circles of vertices
    // and at least 2 steps are needed. A 200 x 400 sphere has 2 + 199 * 400 = 79602 vertices.
    TestMesh m;
    const double pi = 3.14159265358979323846;
    m.vertices.push_back({0, 0, float(r)});
    m.vertices.push_back({0, 0, float(-r)});
    for (uint32_t i = 1; i < rings; ++i)
        for (uint32_t j = 0; j < segments; ++j) {
            // t is the angle from the +z pole, p the angle around the axis. The loop leaves out t
            // = 0 and t = pi, where the single pole vertices stand.
            const double t = pi * i / rings, p = 2 * pi * j / segments;
            m.vertices.push_back({float(r * std::sin(t) * std::cos(p)), float(r * std::sin(t) * std::sin(p)),
                                  float(r * std::cos(t))});
        }
    // Rings are numbered from 1, after the two poles. The remainder joins the last column to the
    // first, so no vertices are doubled along the closing line.
    auto at = [&](uint32_t i, uint32_t j) { return 2 + (i - 1) * segments + j % segments; };
    for (uint32_t j = 0; j < segments; ++j) {
        m.faces.push_back({0, at(1, j), at(1, j + 1)});
        // The corners at j + 1 and j are swapped compared with the other pole, which keeps the
        // winding outward.
        m.faces.push_back({1, at(rings - 1, j + 1), at(rings - 1, j)});
        for (uint32_t i = 1; i + 1 < rings; ++i) {
            m.faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            m.faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    }
    return m;
}

// Both meshes in one, the second's indices after the first's vertices.
TestMesh append(TestMesh m, const TestMesh& other) {
    // Must be read before the insert: it is the index at which the second mesh's vertices will
    // begin.
    const uint32_t base = uint32_t(m.vertices.size());
    m.vertices.insert(m.vertices.end(), other.vertices.begin(), other.vertices.end());
    for (const Face& f : other.faces) m.faces.push_back({f.a + base, f.b + base, f.c + base});
    return m;
}

// ---- Hand-made defects ----

TEST(MeshReport, ClosedShapesAreClosedWithTheirAreaAndVolume) {
    const MeshReport c = report_of(cube());
    EXPECT_TRUE(c.closed);
    EXPECT_TRUE(c.volume_known);
    // Six sides of area 4 and twelve tetrahedra of volume 2/3. The coordinates are 1 and -1, which
    // is why the comparison can be this tight.
    EXPECT_DOUBLE_EQ(c.area, 24.0);
    EXPECT_DOUBLE_EQ(c.volume, 8.0);
    EXPECT_EQ(c.components, 1u);
    // The counts are unsigned, so a small sum of zero stands for each of them being zero.
    EXPECT_EQ(c.boundary_edges + c.holes + c.non_manifold_edges + c.non_manifold_vertices +
                  c.misoriented_edges + c.duplicate_faces + c.unused_vertices + c.degenerate_faces +
                  c.seam_edges,
              0u);
    // A regular octahedron of circumradius r: area 4 sqrt(3) r^2, volume 4/3 r^3.
    const MeshReport o = report_of(octahedron(3.0f));
    EXPECT_NEAR(o.area, 4 * std::sqrt(3.0) * 9, 1e-9);
    EXPECT_NEAR(o.volume, 4.0 / 3.0 * 27, 1e-9);
}

TEST(MeshReport, ASphereMeshApproachesTheSphere) {
    // Radius 3: area 36 pi = 113.097, volume 36 pi; the mesh of 200 x 400 falls short by
    // well under a thousandth.
    const MeshReport s = report_of(uv_sphere(3.0, 200, 400));
    const double pi = 3.14159265358979323846;
    EXPECT_TRUE(s.closed);
    EXPECT_NEAR(s.area, 36 * pi, 36 * pi * 2e-4);
    EXPECT_NEAR(s.volume, 36 * pi, 36 * pi * 3e-4);
    // The corners lie on the sphere up to rounding, so flat triangles cut inside it and the area
    // has to come out smaller.
    EXPECT_LT(s.area, 36 * pi);
    EXPECT_EQ(s.boundary_edges + s.misoriented_edges + s.non_manifold_vertices, 0u);
}

TEST(MeshReport, FlippedFacesMisorientTheirEdgesAndWrongTheVolume) {
    TestMesh m = cube();
    // Swapping two corners reverses the three sides of this face, and each then runs the same way
    // as its neighbour's. Every edge still has two faces, so the mesh stays closed.
    std::swap(m.faces[0].b, m.faces[0].c);
    const MeshReport r = report_of(m);
    EXPECT_EQ(r.misoriented_edges, 3u);
    EXPECT_TRUE(r.closed);
    expect_counts_match(r, reference_report(m), "one flipped");
    // All faces flipped: no misoriented edge, the volume negative.
    TestMesh inside = cube();
    // Both faces at each edge are reversed together, so they still oppose each other and no edge
    // stands out; the flip shows in the sign of the volume alone.
    for (Face& f : inside.faces) std::swap(f.b, f.c);
    const MeshReport i = report_of(inside);
    EXPECT_EQ(i.misoriented_edges, 0u);
    EXPECT_DOUBLE_EQ(i.volume, -8.0);
}

TEST(MeshReport, EachDefectAgainstTheReference) {
    struct Case {
        const char* name;
        TestMesh mesh;
        // Chooses the count that the fixture is made for. It is checked against the hand-made
        // number first, then the report is compared with the reference in full.
        uint64_t Reference::*count;
        uint64_t expected;
    };
    TestMesh one_hole = cube();
    one_hole.faces.erase(one_hole.faces.begin());
    TestMesh big_hole = cube();
    big_hole.faces.erase(big_hole.faces.begin(), big_hole.faces.begin() + 2);  // a square of 4 edges
    TestMesh two_holes = cube();
    // The later face is erased first, so that the other's index doesn't move. Faces 0 and 2 lie on
    // opposite sides and share no vertex, so their holes stay separate.
    two_holes.faces.erase(two_holes.faces.begin() + 2);
    two_holes.faces.erase(two_holes.faces.begin());
    // The triangles share vertex 0 and nothing else. That makes two fans there, while the six
    // boundary edges connect through it into one hole and the faces into one component.
    TestMesh bow_tie{{{0, 0, 0}, {1, 1, 0}, {1, -1, 0}, {-1, 1, 0}, {-1, -1, 0}}, {{0, 2, 1}, {0, 3, 4}}};
    TestMesh fin = tetrahedron();
    fin.vertices.push_back({1, 1, 1});
    // At vertex 0 the new face shares corner 1 with the tetrahedron, and at vertex 1 it shares
    // corner 0. Each keeps one fan, so the edge is non-manifold but no vertex is.
    fin.faces.push_back({0, 1, 4});  // a third face on the edge 0-1
    TestMesh duplicates = tetrahedron();
    duplicates.faces.push_back({0, 2, 1});
    duplicates.faces.push_back({1, 0, 2});  // the same set wound the other way
    duplicates.faces.push_back({2, 1, 0});
    TestMesh degenerate = tetrahedron();
    degenerate.vertices.push_back({2, 0, 0});
    degenerate.vertices.push_back({0, 0, 0});
    degenerate.faces.push_back({0, 0, 1});  // equal indices
    degenerate.faces.push_back({0, 1, 4});  // three points on a line
    degenerate.faces.push_back({0, 5, 2});  // two corners at one position
    TestMesh unused = tetrahedron();
    unused.vertices.push_back({5, 5, 5});
    unused.vertices.push_back({6, 5, 5});
    // The three shapes overlap in space but share no index, and components go by indices.
    TestMesh parts = append(append(cube(), tetrahedron()), octahedron(1));
    TestMesh touching = tetrahedron();
    touching.vertices.push_back({-1, 0, 0});
    touching.vertices.push_back({0, -1, 0});
    // One common index is enough to join the components, but not the fans, so vertex 0 counts as
    // non-manifold.
    touching.faces.push_back({0, 4, 5});  // a triangle sharing only corner 0
    // A cube whose top is a separate sheet with its own vertices at the same positions.
    TestMesh seam = cube();
    // From an old index to its copy. Both triangles of the quad look here first, so they go on
    // sharing their diagonal and four vertices are added, not six.
    std::map<uint32_t, uint32_t> copy_of;
    for (int k = 0; k < 2; ++k) {
        Face& f = seam.faces[2 + k];  // the quad 4 5 7 6 at z = +1
        for (uint32_t* v : {&f.a, &f.b, &f.c}) {
            if (!copy_of.count(*v)) {
                seam.vertices.push_back(seam.vertices[*v]);
                copy_of[*v] = uint32_t(seam.vertices.size() - 1);
            }
            *v = copy_of[*v];
        }
    }
    // In the seam case the sheet and the open cube have four boundary edges each at the same
    // positions: eight seam edges, and two holes since the indices differ.
    const std::vector<Case> cases = {
        {"hole of one face", one_hole, &Reference::holes, 1},
        {"hole of one face", one_hole, &Reference::boundary, 3},
        {"hole of four edges", big_hole, &Reference::boundary, 4},
        {"hole of four edges", big_hole, &Reference::holes, 1},
        {"two holes", two_holes, &Reference::holes, 2},
        {"bow-tie", bow_tie, &Reference::non_manifold_vertices, 1},
        {"bow-tie", bow_tie, &Reference::holes, 1},
        {"bow-tie", bow_tie, &Reference::components, 1},
        {"fin", fin, &Reference::non_manifold_edges, 1},
        {"fin", fin, &Reference::non_manifold_vertices, 0},
        {"duplicates", duplicates, &Reference::duplicates, 3},
        {"degenerate", degenerate, &Reference::degenerate, 3},
        {"unused", unused, &Reference::unused, 2},
        {"separate parts", parts, &Reference::components, 3},
        {"touching in a corner", touching, &Reference::components, 1},
        {"touching in a corner", touching, &Reference::non_manifold_vertices, 1},
        {"seam", seam, &Reference::seams, 8},
        {"seam", seam, &Reference::holes, 2},
    };
    for (const Case& c : cases) {
        const Reference want = reference_report(c.mesh);
        ASSERT_EQ(want.*c.count, c.expected) << c.name;  // the fixture shows the defect
        expect_counts_match(report_of(c.mesh), want, c.name);
        // The report and the chunk search have to agree on what belongs together, whatever the
        // defect.
        EXPECT_EQ(report_of(c.mesh).components, chunk_count_of(c.mesh)) << c.name;
    }
}

// Each listed edge has its smaller index in lo, and the list is expected in ascending order. The
// new face adds the sides 0-4 and 1-4, used once each, while 0-1 already had two faces.
TEST(MeshReport, EdgeListsNameTheBoundaryAndNonManifoldEdges) {
    TestMesh fin = tetrahedron();
    fin.vertices.push_back({1, 1, 1});
    fin.faces.push_back({0, 1, 4});
    const MeshReport r = report_of(fin);
    ASSERT_EQ(r.non_manifold_edge_list.size(), 1u);
    EXPECT_EQ(r.non_manifold_edge_list[0].lo, 0u);
    EXPECT_EQ(r.non_manifold_edge_list[0].hi, 1u);
    ASSERT_EQ(r.boundary_edge_list.size(), 2u);
    EXPECT_EQ(r.boundary_edge_list[0].lo, 0u);
    EXPECT_EQ(r.boundary_edge_list[0].hi, 4u);
    EXPECT_EQ(r.boundary_edge_list[1].lo, 1u);
    EXPECT_EQ(r.boundary_edge_list[1].hi, 4u);
}

TEST(MeshReport, CopiesOfOneFaceAreChunksOfTheirOwnAsSrchChunkCountsThem) {
    const TestMesh twice{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}}};
    const MeshReport r = report_of(twice);
    // Each pair of these faces has all three indices in common, and that doesn't join them.
    EXPECT_EQ(r.components, 3u);
    EXPECT_EQ(r.components, chunk_count_of(twice));
    EXPECT_EQ(r.duplicate_faces, 2u);
}

TEST(MeshReport, RandomFaceSoupsMatchTheReference) {
    // Few vertices and many faces: fins, bow-ties, flips, duplicates and equal indices.
    for (uint32_t seed = 1; seed <= 300; ++seed) {
        // 3 to 9 vertices and 1 to 13 faces. The periods 7 and 13 have no common factor, so the
        // 300 seeds go through all 91 combinations at least three times.
        const uint32_t vertices = 3 + seed % 7, faces = 1 + seed % 13;
        TestMesh m = make_random_mesh(vertices, faces, seed);
        // Some positions shared exactly, for seams and degenerate faces.
        for (uint32_t v = 0; v + 2 < vertices; v += 3) m.vertices[v + 1] = m.vertices[v];
        // Index vertices + 1 is past the end. Every fifth seed has such a face, and every
        // fifteenth has it twice, which adds a duplicate that no edge count may see.
        if (seed % 5 == 0) m.faces.push_back({0, vertices + 1, 1});
        if (seed % 15 == 0) m.faces.push_back({0, vertices + 1, 1});
        expect_counts_match(report_of(m), reference_report(m), "random");
        ASSERT_EQ(report_of(m).components, chunk_count_of(m)) << seed;
    }
}

TEST(MeshReport, LargeMeshOnTheWorkersMatchesTheReferenceCounts) {
    // Over the thread threshold: a torus with faces taken out and flipped.
    TestMesh m = make_torus(120, 100);
    std::mt19937 random(5);
    // The size is read again for each draw, as every erase shortens the list.
    for (int i = 0; i < 40; ++i) m.faces.erase(m.faces.begin() + random() % m.faces.size());
    for (int i = 0; i < 40; ++i) {
        Face& f = m.faces[random() % m.faces.size()];
        std::swap(f.b, f.c);
    }
    // Checked after the erasures, so that the mesh is still large enough for the path under test.
    ASSERT_GE(m.faces.size() + m.vertices.size(), MESH_REPORT_THREAD_THRESHOLD);
    const MeshReport r = report_of(m);
    // The reference per edge, without its quadratic parts.
    std::map<std::pair<uint32_t, uint32_t>, std::vector<int>> edges;
    for (const Face& f : m.faces)
        for (auto side : {std::make_pair(f.a, f.b), std::make_pair(f.b, f.c), std::make_pair(f.c, f.a)}) {
            const auto key = std::minmax(side.first, side.second);
            edges[{key.first, key.second}].push_back(direction(f, key.first, key.second));
        }
    uint64_t boundary = 0, misoriented = 0, non_manifold = 0;
    for (const auto& [edge, dirs] : edges) {
        // A comparison adds 0 or 1, with the same rules for one, two and three or more faces as in
        // the small reference.
        boundary += dirs.size() == 1;
        misoriented += dirs.size() == 2 && dirs[0] == dirs[1];
        non_manifold += dirs.size() >= 3;
    }
    EXPECT_EQ(r.boundary_edges, boundary);
    EXPECT_EQ(r.misoriented_edges, misoriented);
    EXPECT_EQ(r.non_manifold_edges, non_manifold);
    EXPECT_EQ(r.components, chunk_count_of(m));
    // The same bits a second time (the shares' sums in a fixed order).
    const MeshReport again = report_of(m);
    // Adding doubles in another order can change the last bits, so equal bits need an order that
    // doesn't depend on how the threads run.
    EXPECT_EQ(std::memcmp(&again.area, &r.area, sizeof r.area), 0);
}

// ---- Units ----

TEST(MeshReport, AreaAndVolumeAreInTheFileUnitsAfterTheFit) {
    // A cube of side 10 at (5, 5, 5), prepared: its vertices in the unit box, the report in
    // the file's units.
    TestMesh m = cube(5.0f, {5, 5, 5});
    TestObject t(m.vertices, m.faces);
    // Changes the positions in t alone; m keeps the file's coordinates and serves for comparison
    // further down.
    prepare_object(t.object, 0, false, Feedback{});
    // Vertex 7 stood at (10, 10, 10), so this shows that the fit took place and the report has
    // something to undo.
    ASSERT_LE(std::abs(t.object.vertices[7].x), 1.001f);
    prepare_object(t.object, 0, false, Feedback{});  // a second fit composes
    MeshReport r;
    ASSERT_TRUE(compute_mesh_report(t.object, r, Feedback{}));
    // 6 * 100 and 10 * 10 * 10. The margin is wider than elsewhere because the positions went
    // through float in the fit.
    EXPECT_NEAR(r.area, 600.0, 600.0 * 1e-6);
    EXPECT_NEAR(r.volume, 1000.0, 1000.0 * 1e-6);
    // A flipped face makes the sum depend on the place: it is taken at the file's place.
    std::swap(t.object.faces[0].b, t.object.faces[0].c);
    std::swap(m.faces[0].b, m.faces[0].c);
    ASSERT_TRUE(compute_mesh_report(t.object, r, Feedback{}));
    // Face 0 of m lies in the plane z = 0 through the file's origin, so its term is zero whichever
    // way it is wound and the sum stays 1000. Taken about the cube's centre, each face gives 83.33
    // and one flipped face would make it 833.33.
    EXPECT_NEAR(r.volume, report_of(m).volume, 1e-3);
}

// ---- Objects the numbers can't fully describe ----

TEST(MeshReport, FacesNamingMissingVerticesAreLeftOutOfEdgesAreaAndVolume) {
    // 0-1 is an edge of the cube. If the two added faces took part in the edges, it would have
    // four faces and the cube would no longer be closed.
    TestMesh m = cube();
    m.faces.push_back({0, 1, 99});
    m.faces.push_back({0, 1, 99});
    m.faces.push_back({99, 99, 100});
    const MeshReport r = report_of(m);
    EXPECT_EQ(r.faces_naming_missing_vertices, 3u);
    EXPECT_EQ(r.boundary_edges, 0u);
    EXPECT_TRUE(r.closed);
    EXPECT_FALSE(r.volume_known);  // a face was left out
    EXPECT_DOUBLE_EQ(r.area, 24.0);
    // The second (0 1 99) repeats the first, and (99 99 100) is degenerate by its indices alone:
    // neither finding needs a position.
    EXPECT_EQ(r.duplicate_faces, 1u);
    EXPECT_EQ(r.degenerate_faces, 1u);
    EXPECT_EQ(r.components, chunk_count_of(m));
}

TEST(MeshReport, NonFinitePositionsAreLeftOutOfAreaAndVolume) {
    TestMesh m = cube();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    m.vertices[7] = {nan, 1, 1};
    m.vertices[6] = {inf, 1, 1};
    const MeshReport r = report_of(m);
    // Closedness goes by indices, so bad positions don't change it; they do make the volume
    // unknown.
    EXPECT_TRUE(r.closed);
    EXPECT_FALSE(r.volume_known);
    EXPECT_GT(r.faces_with_non_finite_positions, 0u);
    EXPECT_TRUE(std::isfinite(r.area));
    // A cross product with NaN is not equal to zero, so these faces aren't taken for degenerate
    // ones.
    EXPECT_EQ(r.degenerate_faces, 0u);
    // A NaN end is at no position: an open sheet and its copy, both with a NaN corner.
    TestMesh sheets{{{0, 0, 0}, {1, 0, 0}, {nan, 1, 0}, {0, 0, 0}, {1, 0, 0}, {nan, 1, 0}},
                    {{0, 1, 2}, {3, 4, 5}}};
    const MeshReport s = report_of(sheets);
    // Two separate triangles with three open sides each.
    EXPECT_EQ(s.boundary_edges, 6u);
    EXPECT_EQ(s.seam_edges, 2u);  // only the edges 0-1 and 3-4
}

TEST(MeshReport, EmptyObjectsGiveZerosAndAreNotClosed) {
    // In turn: nothing at all, a vertex without faces, a face with a repeated index and so without
    // edges, and a face without vertices.
    const std::vector<TestMesh> cases = {
        {},
        {{{1, 2, 3}}, {}},
        {{{1, 2, 3}, {4, 5, 6}}, {{0, 0, 1}}},
        {{}, {{0, 1, 2}}},
    };
    for (const TestMesh& m : cases) {
        const MeshReport r = report_of(m);
        EXPECT_FALSE(r.closed);
        EXPECT_FALSE(r.volume_known);
        EXPECT_EQ(r.area, 0.0);
        EXPECT_EQ(r.boundary_edges, 0u);
        // Without faces each vertex is unused. The third object's face names both of its vertices,
        // and the fourth has none to leave unused.
        EXPECT_EQ(r.unused_vertices, m.faces.empty() ? m.vertices.size() : 0u);
    }
    EXPECT_EQ(report_of(cases[3]).faces_naming_missing_vertices, 1u);
    // A face is a component of its own even when none of its vertices exist.
    EXPECT_EQ(report_of(cases[3]).components, 1u);
}

TEST(MeshReport, AStopLeavesTheReportAsItWas) {
    TestMesh m = make_torus(120, 100);
    TestObject t(m.vertices, m.faces);
    ProgressChannel channel;
    // Set before the call, so the computation finds the request at its first look.
    channel.cancel = true;
    Feedback feedback;
    feedback.progress = &channel;
    MeshReport r;
    // A marker that differs from the true count and from zero: it shows that a stopped run neither
    // fills nor clears the caller's report.
    r.holes = 77;
    EXPECT_FALSE(compute_mesh_report(t.object, r, feedback));
    EXPECT_EQ(r.holes, 77u);
}

}  // namespace

namespace {

TEST(MeshReportLines, NamesInOrderAndWhatTheFiguresLeaveOut) {
    MeshReport r;
    r.degenerate_faces = 2;
    r.closed = true;
    r.area = 113.09733552923255;
    // An unknown volume is written as "-", whatever number the field holds.
    r.volume_known = false;
    std::vector<std::string> lines = mesh_report_lines(r);
    const std::vector<std::string> names = {"Degenerate faces: 2",
                                            "Boundary edges: 0",
                                            "Holes: 0",
                                            "Non-manifold edges: 0",
                                            "Non-manifold vertices: 0",
                                            "Misoriented edges: 0",
                                            "Duplicate faces: 0",
                                            "Unused vertices: 0",
                                            "Components: 0",
                                            "Seam edges: 0",
                                            "Closed: yes",
                                            "Area: 113.0973",
                                            "Volume: -"};
    // The whole list is compared, so this also shows that the two lines about left-out faces are
    // absent while their counts are zero.
    EXPECT_EQ(lines, names);
    r.volume_known = true;
    r.volume = -2.5;
    r.area = 3e15;
    r.faces_naming_missing_vertices = 4;
    r.faces_with_non_finite_positions = 1;
    lines = mesh_report_lines(r);
    // Thirteen fixed lines plus one for each of the two counts that are now above zero.
    ASSERT_EQ(lines.size(), 15u);
    // Ordinary values have four decimals; one as large as this changes to exponent form, which
    // keeps the line short.
    EXPECT_EQ(lines[11], "Area: 3.000000e+15");
    EXPECT_EQ(lines[12], "Volume: -2.5000");
    EXPECT_EQ(lines[13], "Faces naming missing vertices: 4");
    EXPECT_EQ(lines[14], "Faces with non-finite positions: 1");
}

}  // namespace
