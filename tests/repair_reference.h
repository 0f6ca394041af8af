// Plain quadratic forms of the repair passes, written step by step as the passes are
// defined: the references that the fast passes must match exactly.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "geometry/vector_math.h"
#include "mesh/face_escapes.h"
#include "mesh/mesh_object.h"
#include "raster/fillers.h"
#include "render/view_state.h"

struct ReferenceMesh {
    std::vector<Float3> vertices;
    std::vector<Face> faces;
};

// Search of every vertex in all face indices, then the renumbering record by record.
inline uint32_t reference_remove_unused(ReferenceMesh& mesh) {
    std::vector<uint32_t> kept;
    // These point into mesh.faces, so the face list must not grow or shrink until the renumbering
    // is done.
    std::vector<uint32_t*> index;
    for (Face& f : mesh.faces) {
        index.push_back(&f.a);
        index.push_back(&f.b);
        index.push_back(&f.c);
    }
    for (uint32_t v = 0; v < mesh.vertices.size(); ++v) {
        for (uint32_t* i : index)
            if (*i == v) {
                kept.push_back(v);
                break;
            }
    }
    // Renumbering in place works because kept is ascending, so k never exceeds kept[k]. With kept
    // = {0, 2, 5}, 2 becomes 1 and then 5 becomes 2; the new 2 is not rewritten, since the search
    // for old 2 is already over.
    for (uint32_t k = 0; k < kept.size(); ++k)
        for (uint32_t* i : index)
            if (*i == kept[k]) *i = k;
    std::vector<Float3> positions;
    for (uint32_t old : kept) positions.push_back(mesh.vertices[old]);
    mesh.vertices = positions;
    return uint32_t(kept.size());
}

// The survivor list with tags, every weld rewriting the face indices at once, the edge
// table scanned for every candidate pair in careful mode.
inline void reference_remove_redundant(ReferenceMesh& mesh, float t, bool careful,
                                       const std::vector<Float3>& normals, const std::vector<Edge>& edges) {
    const float nt = 0.00006f;
    struct Entry {
        Float3 p;
        int64_t tag;
    };
    // One entry is added per vertex, welded ones included, so survivors[j] is always vertex j. A
    // tag of -1 marks a vertex that was welded away.
    std::vector<Entry> survivors;
    // The box is open at its lower side and closed at its upper one, so a point exactly d below
    // the centre is outside and one exactly d above is inside.
    auto inside = [](const Float3& q, const Float3& c, float d) {
        return c.x - d < q.x && q.x <= c.x + d && c.y - d < q.y && q.y <= c.y + d && c.z - d < q.z &&
               q.z <= c.z + d;
    };
    for (uint32_t i = 0; i < mesh.vertices.size(); ++i) {
        const Float3 pi = mesh.vertices[i];
        for (uint32_t j = 0; j < i; ++j) {
            Entry& e = survivors[j];
            if (e.tag == -1 || !inside(e.p, pi, t)) continue;
            if (careful) {
                if (!inside(normals[j], normals[i], nt)) continue;
                bool joined = false;
                // The edge table keeps the original vertex numbers during the welding. A vertex
                // does not inherit the edges of those welded into it.
                for (const Edge& edge : edges)
                    if ((edge.lo == j && edge.hi == i) || (edge.lo == i && edge.hi == j)) joined = true;
                if (!joined) continue;
            }
            // The later vertex wins and keeps its own position. Welds can chain: with x at 0, 0.9t
            // and 1.8t outside careful mode, vertex 0 goes into 1 and then 1 into 2, though 0 and
            // 2 are more than t apart.
            e.tag = -1;
            for (Face& f : mesh.faces) {
                if (f.a == j) f.a = i;
                if (f.b == j) f.b = i;
                if (f.c == j) f.c = i;
            }
        }
        survivors.push_back(Entry{pi, int64_t(i)});
    }
    // One flag per face corner, set once the corner has its final number, so that this number is
    // not taken for an old tag.
    std::vector<uint8_t> flags(3 * mesh.faces.size(), 0);
    uint32_t k = 0;
    for (const Entry& e : survivors) {
        if (e.tag == -1) continue;
        for (size_t f = 0; f < mesh.faces.size(); ++f) {
            uint32_t* corner[3] = {&mesh.faces[f].a, &mesh.faces[f].b, &mesh.faces[f].c};
            for (int c = 0; c < 3; ++c)
                if (*corner[c] == uint32_t(e.tag) && !flags[3 * f + c]) {
                    *corner[c] = k;
                    flags[3 * f + c] = 1;
                }
        }
        ++k;
    }
    // Welding can give a face the same vertex twice; such a face has collapsed and is dropped.
    std::vector<Face> faces;
    for (const Face& f : mesh.faces)
        if (f.a != f.b && f.b != f.c && f.a != f.c) faces.push_back(f);
    mesh.faces = faces;
    std::vector<Float3> positions;
    // Same order and same test as the count of k above, so the face index k names the k-th
    // position written here.
    for (const Entry& e : survivors)
        if (e.tag != -1) positions.push_back(e.p);
    mesh.vertices = positions;
}

// Every vertex and then every face scanned for every edge, the appended faces numbered on
// after the others and scanned with them.
inline void reference_remove_cracks(ReferenceMesh& mesh, const std::vector<Edge>& edges,
                                    const std::vector<Float3>& face_normals) {
    const float eps = 0.00005f;
    const std::vector<Float3>& v = mesh.vertices;
    // Kept in step with mesh.faces: one normal per face, with the parent's normal appended for
    // each new face. A half can then be split again by a later edge and still be oriented.
    std::vector<Float3> reference = face_normals;
    reference.resize(mesh.faces.size());
    auto normal_of = [&](const Face& f) {
        Float3 n = cross(vec_sub(v[f.a], v[f.b]), vec_sub(v[f.b], v[f.c]));
        normalize(n);
        return n;
    };
    for (const Edge& e : edges) {
        const uint32_t lo = e.lo, hi = e.hi;
        const Float3 m{(v[lo].x + v[hi].x) * 0.5f, (v[lo].y + v[hi].y) * 0.5f, (v[lo].z + v[hi].z) * 0.5f};
        // The lowest-numbered vertex within eps of the edge's midpoint, or -1. Edges with no
        // vertex there are left alone.
        int64_t w = -1;
        for (uint32_t i = 0; i < v.size() && w < 0; ++i)
            if (m.x - eps <= v[i].x && v[i].x < m.x + eps && m.y - eps <= v[i].y && v[i].y < m.y + eps &&
                m.z - eps <= v[i].z && v[i].z < m.z + eps)
                w = i;
        if (w < 0) continue;
        int64_t found = -1;
        for (uint32_t f = 0; f < mesh.faces.size() && found < 0; ++f) {
            const Face& face = mesh.faces[f];
            // Counts the corners lying on the edge; exactly two means the face has this edge as a
            // side. Only the first such face is split for this edge.
            int n = (face.a == lo || face.a == hi) + (face.b == lo || face.b == hi) +
                    (face.c == lo || face.c == hi);
            if (n == 2) found = f;
        }
        if (found < 0) continue;
        Face& face = mesh.faces[found];
        // Finds the corner opposite the edge. For face (4, 7, 9) and edge 4-9, b is not on the
        // edge, so o becomes 7.
        uint32_t o = face.c;
        if (face.b != lo && face.b != hi) o = face.b;
        if (face.a != lo && face.a != hi) o = face.a;
        Face first{uint32_t(w), o, lo}, second{uint32_t(w), o, hi};
        const Float3 normal = reference[found];
        // As built, the two halves wind in opposite senses, so each is compared with the parent's
        // normal and turned over by swapping two corners. The negated test also swaps when the dot
        // product is zero or not a number.
        for (Face* f : {&first, &second})
            if (!(dot(normal_of(*f), normal) > 0.0)) std::swap(f->a, f->b);
        // Must come before the push_back, which may move the face list and leave this reference
        // dangling.
        face = first;
        mesh.faces.push_back(second);
        reference.push_back(normal);
    }
}

// The area is a half-open rectangle, {low x, low y, high x, high y}, compared after the rotation,
// the zoom and the shift by centre.
struct ReferenceView {
    float area[4];
    float zoom;
    float rotation[9];
    float centre[2];
    bool facing_only;
};

// Midpoints appended, each side found by a linear search from the start of the table,
// the four faces of face f at 4f, then the (0, 0, 0) faces dropped.
inline void reference_subdivide(ReferenceMesh& mesh, const std::vector<Edge>& edges,
                                const ReferenceView& view) {
    // Midpoints follow the old vertices in edge order, so the midpoint of edge k is vertex vc + k.
    const uint32_t vc = uint32_t(mesh.vertices.size());
    for (const Edge& e : edges) {
        // Copied rather than referenced, because the push_back may move the vertices.
        const Float3 lo = mesh.vertices[e.lo], hi = mesh.vertices[e.hi];
        mesh.vertices.push_back(
            {hi.x + (lo.x - hi.x) * 0.5f, hi.y + (lo.y - hi.y) * 0.5f, hi.z + (lo.z - hi.z) * 0.5f});
    }
    float m[9];
    for (int i = 0; i < 9; ++i) m[i] = view.rotation[i] * view.zoom;
    auto find = [&](uint32_t x, uint32_t y) {
        // The table is searched with the smaller index first, so its edges must be stored as lo <
        // hi. Each side of each face has to be listed: the result is used as a vertex index
        // without a check for 0xFFFFFFFF.
        if (x >= y) std::swap(x, y);
        for (uint32_t k = 0; k < edges.size(); ++k)
            if (edges[k].lo == x && edges[k].hi == y) return vc + k;
        return uint32_t(0xFFFFFFFF);
    };
    std::vector<Face> out;
    for (const Face& f : mesh.faces) {
        const uint32_t ab = find(f.a, f.b), bc = find(f.b, f.c), ac = find(f.a, f.c);
        Float3 mids[3] = {mesh.vertices[ab], mesh.vertices[bc], mesh.vertices[ac]};
        transform_points_plain(3, mids, mids, m);
        bool inside = true, facing = false;
        // The midpoints alone decide, not the corners: all three must fall inside the area, while
        // one with negative z is enough to count as facing.
        for (const Float3& p : mids) {
            const float x = p.x + view.centre[0], y = p.y + view.centre[1];
            inside = inside && view.area[0] <= x && x < view.area[2] && view.area[1] <= y && y < view.area[3];
            facing = facing || p.z < 0.0f;
        }
        if (inside && (facing || !view.facing_only)) {
            // Three corner triangles and the middle one, each wound like the parent.
            out.push_back({f.a, ab, ac});
            out.push_back({ab, bc, ac});
            out.push_back({ab, f.b, bc});
            out.push_back({ac, bc, f.c});
        } else {
            out.push_back(f);
        }
    }
    std::vector<Face> kept;
    for (const Face& f : out)
        if (f.a != 0 || f.b != 0 || f.c != 0) kept.push_back(f);
    mesh.faces = kept;
}

// The probe's view directions in object space (towards the viewer), each once.
inline std::vector<std::array<double, 3>> reference_probe_directions() {
    std::vector<std::array<double, 3>> directions;
    for (int d = 0; d < 729; ++d) {
        // The three base-9 digits of d pick the angles, 9 * 9 * 9 = 729 in all. For d = 100 they
        // are 1, 2 and 1, giving 32, 64 and 32 angle steps.
        const int steps[3] = {d / 81, d / 9 % 9, d % 9};
        float s[3], c[3];
        for (int i = 0; i < 3; ++i) {
            const double angle = double(steps[i] * 32) * double(ANGLE_STEP);
            s[i] = float(std::sin(angle));
            c[i] = float(std::cos(angle));
        }
        float m[9];
        rotation_matrix(s[0], c[0], s[1], c[1], s[2], c[2], m);
        std::array<double, 3> v = {-double(m[2]), -double(m[5]), -double(m[8])};
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // The sines and cosines were rounded to float, so the length can be slightly off 1.
        for (double& x : v) x /= length;
        bool listed = false;
        // Different angle triples can give the same direction; a summed difference below 1e-6
        // counts as equal, and the first one found stays.
        for (const auto& w : directions)
            listed =
                listed || std::fabs(w[0] - v[0]) + std::fabs(w[1] - v[1]) + std::fabs(w[2] - v[2]) < 1e-6;
        if (!listed) directions.push_back(v);
    }
    return directions;
}

// A face escapes when, for one of the directions not within 0.1 (|d . n|) of its plane
// (all of them when it has no area), the ray from its centroid meets no other face: every
// face tried, no tree.
inline bool reference_face_escapes(const ReferenceMesh& mesh, uint32_t f,
                                   const std::vector<std::array<double, 3>>& directions) {
    const std::vector<Float3>& v = mesh.vertices;
    const Face& face = mesh.faces[f];
    double largest = 0;
    for (const Float3& p : v)
        if (std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z))
            largest =
                std::max({largest, std::fabs(double(p.x)), std::fabs(double(p.y)), std::fabs(double(p.z))});
    // No two points with coordinates up to largest are further apart than 2 * sqrt(3) * largest,
    // about 3.46 * largest, so a ray of this reach passes the whole mesh. With largest = 2, reach
    // is 9 and touch is 3e-9.
    const double reach = 4.0 * largest + 1.0, touch = 1e-9 * (largest + 1.0);
    const Float3 a = v[face.a], b = v[face.b], c = v[face.c];
    const double origin[3] = {(double(a.x) + b.x + c.x) / 3.0, (double(a.y) + b.y + c.y) / 3.0,
                              (double(a.z) + b.z + c.z) / 3.0};
    const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
    const double w[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
    const double n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
    const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (const auto& d : directions) {
        // Dividing by the normal's length makes this the cosine between direction and normal. The
        // length check also avoids dividing by zero for a face without area.
        if (length > 0 && std::fabs(d[0] * n[0] + d[1] * n[1] + d[2] * n[2]) / length < 0.1) continue;
        bool blocked = false;
        for (uint32_t g = 0; g < mesh.faces.size() && !blocked; ++g) {
            const Face& other = mesh.faces[g];
            if (g == f || other.a >= v.size() || other.b >= v.size() || other.c >= v.size()) continue;
            blocked = ray_meets_triangle(origin, d.data(), touch, reach, v[other.a], v[other.b], v[other.c]);
        }
        // One open direction settles it. A face whose directions are all blocked or skipped falls
        // through to false.
        if (!blocked) return true;
    }
    return false;
}

// The inside-face probe drawn in full: every direction, every face, the whole buffer
// cleared and read. seen[f]: the face's number is left in some direction.
inline std::vector<uint8_t> reference_probe_seen(const ReferenceMesh& mesh) {
    const int side = 1000;
    const uint32_t face_count = uint32_t(mesh.faces.size()), vertex_count = uint32_t(mesh.vertices.size());
    std::vector<uint32_t> numbers(size_t(side) * side);
    std::vector<float> depths(size_t(side) * side);
    std::vector<Float3> turned(mesh.vertices.size());
    std::vector<uint8_t> seen(face_count);
    // Rounds to the nearest integer and clamps to the 16-bit range. The negated comparison sends a
    // value that is not a number to -32768.
    auto to_int16 = [](float v) -> int16_t {
        const float r = std::nearbyint(v);
        if (!(r > -32768.0f)) return -32768;
        if (r > 32767.0f) return 32767;
        return int16_t(r);
    };
    for (int d = 0; d < 729; ++d) {
        const int steps[3] = {d / 81, d / 9 % 9, d % 9};
        float s[3], c[3];
        for (int i = 0; i < 3; ++i) {
            const double angle = double(steps[i] * 32) * double(ANGLE_STEP);
            s[i] = float(std::sin(angle));
            c[i] = float(std::cos(angle));
        }
        float m[9];
        rotation_matrix(s[0], c[0], s[1], c[1], s[2], c[2], m);
        transform_points_plain(vertex_count, mesh.vertices.data(), turned.data(), m);
        // Both buffers start afresh for each direction. The number 0xFFFFFFFF stands for an empty
        // pixel and fails the n < face_count test below.
        std::fill(numbers.begin(), numbers.end(), 0xFFFFFFFFu);
        std::fill(depths.begin(), depths.end(), 6000.1f);
        for (uint32_t f = 0; f < face_count; ++f) {
            const Face& face = mesh.faces[f];
            if (face.a >= vertex_count || face.b >= vertex_count || face.c >= vertex_count) continue;
            ScreenPoint points[3];
            float z[3];
            const uint32_t corners[3] = {face.a, face.b, face.c};
            for (int i = 0; i < 3; ++i) {
                const Float3& p = turned[corners[i]];
                // Maps -1..1 to 10..990, which leaves a margin inside the 1000-pixel side; z gets
                // the same scale below.
                points[i] =
                    make_screen_point(to_int16(490.0f * p.x + 500.0f), to_int16(490.0f * p.y + 500.0f));
                z[i] = 490.0f * p.z + 500.0f;
            }
            fill_flat_float_triangle(points, z, f, side, side, numbers.data(), depths.data());
        }
        for (uint32_t n : numbers)
            if (n < face_count) seen[n] = 1;
    }
    return seen;
}

inline size_t reference_probe_unseen_count(const ReferenceMesh& mesh) {
    const std::vector<uint8_t> seen = reference_probe_seen(mesh);
    // Faces naming a missing vertex are not drawn, so they count as unseen too.
    return size_t(std::count(seen.begin(), seen.end(), uint8_t(0)));
}

// Kept: the faces the probe drawn in full shows, and of the others those that escape (on
// finite corners; a face with a corner that is not finite stays). Faces naming a missing
// vertex go.
inline std::vector<Face> reference_inside_faces(const ReferenceMesh& mesh) {
    const std::vector<uint8_t> seen = reference_probe_seen(mesh);
    const std::vector<std::array<double, 3>> directions = reference_probe_directions();
    const uint32_t vertex_count = uint32_t(mesh.vertices.size());
    auto finite = [](const Float3& p) {
        return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
    };
    std::vector<Face> kept;
    for (uint32_t f = 0; f < mesh.faces.size(); ++f) {
        const Face& face = mesh.faces[f];
        // Has to come first, since the corners are used as indices just below.
        if (face.a >= vertex_count || face.b >= vertex_count || face.c >= vertex_count) continue;
        const bool judged =
            finite(mesh.vertices[face.a]) && finite(mesh.vertices[face.b]) && finite(mesh.vertices[face.c]);
        // The tests run from cheap to costly: the ray search is made only for unseen faces with
        // finite corners.
        if (seen[f] || !judged || reference_face_escapes(mesh, f, directions)) kept.push_back(face);
    }
    return kept;
}
