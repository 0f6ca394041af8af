// The mesh report in near-linear time.
//
// 1. A pass over the faces in fixed shares: degenerate faces, the faces left out, and the
//    area and volume as partial sums per share, added in share order (so the bits do not
//    depend on the workers).
// 2. On the calling thread: the star of every vertex (its proper faces, by a counting
//    sort), and the components by a union of the vertices of every face.
// 3. A pass over the vertices in fixed shares: around vertex v, every proper face gives two
//    spokes, to the corner after v and to the corner before it. Sorting the spokes by their
//    far end groups the faces of each edge (v, w): their number makes the edge a boundary,
//    manifold or non-manifold edge, the spokes' directions tell a misoriented pair, and
//    the faces joined through a shared spoke form the fans of v. The edge (v, w) is
//    counted at its lower end only, and a face's duplicates at the edge of its two lowest
//    indices.
// 4. On the calling thread: holes by a union of the boundary edges' ends, and seams by
//    hashing the boundary edges' end positions.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "mesh/mesh_report.h"
#include "mesh/work_block.h"
#include "services/worker_group.h"

namespace {

constexpr int SHARES = 64;  // fixed, so the partial sums are the same for any worker count
constexpr uint32_t NONE = 0xFFFFFFFFu;

// Bits of the per-vertex flags.
constexpr uint8_t NAMED_BY_IMPROPER = 1;  // a face that is not proper names it
constexpr uint8_t HOLE_COUNTED = 2;       // the root of a hole already counted (step 4)

struct Corners {
    uint32_t v[3];
};

inline Corners sorted_corners(const Face& f) {
    Corners s{{f.a, f.b, f.c}};
    if (s.v[0] > s.v[1]) std::swap(s.v[0], s.v[1]);
    if (s.v[1] > s.v[2]) std::swap(s.v[1], s.v[2]);
    if (s.v[0] > s.v[1]) std::swap(s.v[0], s.v[1]);
    return s;
}

inline bool distinct(const Face& f) { return f.a != f.b && f.b != f.c && f.a != f.c; }

inline bool finite(const Float3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }
inline bool has_nan(const Float3& p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }

struct Point {
    double x, y, z;
};

inline Point in_file_units(const Float3& p, const FileUnits& u) {
    return {p.x * u.scale + u.offset[0], p.y * u.scale + u.offset[1], p.z * u.scale + u.offset[2]};
}

inline Point sub(const Point& p, const Point& q) { return {p.x - q.x, p.y - q.y, p.z - q.z}; }
inline Point cross(const Point& a, const Point& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double dot(const Point& a, const Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Point widen(const Float3& p) { return {p.x, p.y, p.z}; }

struct FaceShare {
    uint64_t degenerate = 0, missing = 0, non_finite = 0;
    double area = 0.0, volume6 = 0.0;
};

void face_share(const MeshObject& o, uint32_t vertex_count, uint32_t face_count, int k, FaceShare& out,
                const Feedback& feedback, bool& stop) {
    uint32_t first, end;
    share_range(face_count, k, SHARES, first, end);
    const FileUnits& units = o.file_units;
    for (uint32_t f = first; f < end; ++f) {
        if ((f - first) % PROGRESS_STRIDE == PROGRESS_STRIDE - 1 &&
            !feedback.progress_step(PROGRESS_STRIDE)) {
            stop = true;
            return;
        }
        const Face& face = o.faces[f];
        const bool whole = face.a < vertex_count && face.b < vertex_count && face.c < vertex_count;
        if (!whole) {
            out.missing += 1;
            if (!distinct(face)) out.degenerate += 1;
            continue;
        }
        const Float3 &a = o.vertices[face.a], &b = o.vertices[face.b], &c = o.vertices[face.c];
        const Point n = cross(sub(widen(b), widen(a)), sub(widen(c), widen(a)));
        if (!distinct(face) || (n.x == 0.0 && n.y == 0.0 && n.z == 0.0)) out.degenerate += 1;
        if (!finite(a) || !finite(b) || !finite(c)) {
            out.non_finite += 1;
            continue;
        }
        const Point pa = in_file_units(a, units), pb = in_file_units(b, units), pc = in_file_units(c, units);
        const Point nf = cross(sub(pb, pa), sub(pc, pa));
        out.area += 0.5 * std::sqrt(dot(nf, nf));
        out.volume6 += dot(pa, cross(pb, pc));
    }
}

uint32_t find_root(uint32_t* parent, uint32_t x) {
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}

// True when the two were apart.
bool join(uint32_t* parent, uint32_t x, uint32_t y) {
    x = find_root(parent, x);
    y = find_root(parent, y);
    if (x == y) return false;
    if (x < y)
        parent[y] = x;
    else
        parent[x] = y;
    return true;
}

struct Spoke {
    uint32_t far;    // the other end of the side
    uint32_t local;  // the face's place in the star
    bool out;        // the face runs from v to far
};

struct VertexShare {
    uint64_t edges = 0, boundary = 0, non_manifold = 0, misoriented = 0, non_manifold_vertices = 0;
    uint64_t duplicates = 0, component_extra = 0;
    std::vector<Edge> boundary_list, non_manifold_list;
};

struct Stars {
    const uint64_t* begin;  // vertex_count + 1 entries
    const uint32_t* faces;
    const uint8_t* flags;
};

void vertex_share(const MeshObject& o, uint32_t vertex_count, const Stars& stars, int k, VertexShare& out,
                  const Feedback& feedback, bool& stop) {
    uint32_t first, end;
    share_range(vertex_count, k, SHARES, first, end);
    std::vector<Spoke> spokes;
    std::vector<uint32_t> local_parent;
    std::vector<uint32_t> thirds;
    for (uint32_t v = first; v < end; ++v) {
        if ((v - first) % PROGRESS_STRIDE == PROGRESS_STRIDE - 1 &&
            !feedback.progress_step(PROGRESS_STRIDE)) {
            stop = true;
            return;
        }
        const uint64_t s0 = stars.begin[v], s1 = stars.begin[v + 1];
        const uint32_t d = uint32_t(s1 - s0);
        if (d == 0) continue;
        spokes.clear();
        local_parent.resize(d);
        for (uint32_t i = 0; i < d; ++i) {
            local_parent[i] = i;
            const Face& f = o.faces[stars.faces[s0 + i]];
            const uint32_t c[3] = {f.a, f.b, f.c};
            const int at = c[0] == v ? 0 : c[1] == v ? 1 : 2;
            spokes.push_back({c[(at + 1) % 3], i, true});
            spokes.push_back({c[(at + 2) % 3], i, false});
        }
        std::sort(spokes.begin(), spokes.end(), [](const Spoke& p, const Spoke& q) {
            return p.far != q.far ? p.far < q.far : p.local < q.local;
        });
        uint32_t joins = 0;
        for (size_t g = 0; g < spokes.size();) {
            size_t h = g + 1;
            while (h < spokes.size() && spokes[h].far == spokes[g].far) ++h;
            for (size_t i = g + 1; i < h; ++i)
                if (join(local_parent.data(), spokes[g].local, spokes[i].local)) ++joins;
            const uint32_t w = spokes[g].far;
            if (w > v) {
                const size_t n = h - g;
                out.edges += 1;
                if (n == 1) {
                    out.boundary += 1;
                    out.boundary_list.push_back({v, w});
                } else if (n == 2) {
                    if (spokes[g].out == spokes[g + 1].out) out.misoriented += 1;
                } else {
                    out.non_manifold += 1;
                    out.non_manifold_list.push_back({v, w});
                }
                // Faces whose two lowest indices are v and w, by their highest.
                thirds.clear();
                for (size_t i = g; i < h; ++i) {
                    const Corners s = sorted_corners(o.faces[stars.faces[s0 + spokes[i].local]]);
                    if (s.v[0] == v && s.v[1] == w) thirds.push_back(s.v[2]);
                }
                if (thirds.size() > 1) {
                    std::sort(thirds.begin(), thirds.end());
                    for (size_t i = 0; i < thirds.size();) {
                        size_t j = i + 1;
                        while (j < thirds.size() && thirds[j] == thirds[i]) ++j;
                        const uint64_t copies = j - i;
                        out.duplicates += copies - 1;
                        // Copies of one face that no other face touches are each a chunk
                        // of their own (they share all three indices, so none joins).
                        const uint32_t u = thirds[i];
                        if (copies > 1 && stars.begin[w + 1] - stars.begin[w] == copies &&
                            stars.begin[u + 1] - stars.begin[u] == copies && d == copies &&
                            !((stars.flags[v] | stars.flags[w] | stars.flags[u]) & NAMED_BY_IMPROPER))
                            out.component_extra += copies - 1;
                        i = j;
                    }
                }
            }
            g = h;
        }
        if (d - joins >= 2) out.non_manifold_vertices += 1;
    }
}

// Open addressing over 64-bit keys with a count each; the table has room for `capacity`
// distinct keys at most half full.
struct CountTable {
    std::vector<uint64_t> keys;
    std::vector<uint32_t> counts;
    uint64_t mask = 0;

    explicit CountTable(size_t capacity) {
        size_t size = 16;
        while (size < 2 * capacity) size *= 2;
        keys.assign(size, ~uint64_t(0));
        counts.assign(size, 0);
        mask = size - 1;
    }
    static uint64_t mix(uint64_t x) {
        x ^= x >> 33;
        x *= 0xff51afd7ed558ccdULL;
        x ^= x >> 33;
        x *= 0xc4ceb9fe1a85ec53ULL;
        return x ^ (x >> 33);
    }
    // The slot of `key`, claimed when it was empty (keys never equal all ones).
    size_t slot(uint64_t key) {
        size_t i = mix(key) & mask;
        while (keys[i] != key && keys[i] != ~uint64_t(0)) i = (i + 1) & mask;
        keys[i] = key;
        return i;
    }
};

// The bits of a coordinate as a position key: -0 as +0.
inline uint32_t coordinate_bits(float x) {
    const float y = x + 0.0f;
    uint32_t bits;
    std::memcpy(&bits, &y, 4);
    return bits;
}

// Number of boundary edges whose two end positions are those of another boundary edge.
uint64_t count_seams(const MeshObject& o, const std::vector<Edge>& boundary) {
    if (boundary.size() < 2) return 0;
    // Position ids: the first boundary end met at each exact position. Positions are
    // told apart by their full bits, found through a hash of them.
    struct PositionSlot {
        uint32_t vertex = NONE;
        uint32_t id = 0;
    };
    size_t size = 16;
    while (size < 4 * boundary.size()) size *= 2;
    std::vector<PositionSlot> table(size);
    auto position_id = [&](uint32_t v) {
        const Float3& p = o.vertices[v];
        const uint32_t x = coordinate_bits(p.x), y = coordinate_bits(p.y), z = coordinate_bits(p.z);
        size_t i = CountTable::mix((uint64_t(x) << 32 | y) ^ CountTable::mix(z)) & (size - 1);
        for (;; i = (i + 1) & (size - 1)) {
            PositionSlot& s = table[i];
            if (s.vertex == NONE) {
                s.vertex = v;
                s.id = v;
                return v;
            }
            const Float3& q = o.vertices[s.vertex];
            if (coordinate_bits(q.x) == x && coordinate_bits(q.y) == y && coordinate_bits(q.z) == z)
                return s.id;
        }
    };
    CountTable pairs(boundary.size());
    std::vector<size_t> slots(boundary.size(), SIZE_MAX);
    for (size_t e = 0; e < boundary.size(); ++e) {
        const Edge& edge = boundary[e];
        // An end at a NaN position is at no position another end can share.
        if (has_nan(o.vertices[edge.lo]) || has_nan(o.vertices[edge.hi])) continue;
        uint32_t p = position_id(edge.lo), q = position_id(edge.hi);
        if (p > q) std::swap(p, q);
        slots[e] = pairs.slot(uint64_t(p) << 32 | q);
        pairs.counts[slots[e]] += 1;
    }
    uint64_t seams = 0;
    for (size_t e = 0; e < boundary.size(); ++e)
        if (slots[e] != SIZE_MAX && pairs.counts[slots[e]] >= 2) ++seams;
    return seams;
}

}  // namespace

bool compute_mesh_report(const MeshObject& o, MeshReport& report, const Feedback& feedback) {
    const uint32_t vertex_count = o.vertices ? o.vertex_count : 0;
    const uint32_t face_count = o.faces ? o.face_count : 0;
    const bool parallel = uint64_t(face_count) + vertex_count >= MESH_REPORT_THREAD_THRESHOLD;
    auto run_shares = [&](const std::function<void(int)>& job) {
        if (parallel)
            run_worker_group(SHARES, job);
        else
            for (int k = 0; k < SHARES; ++k) job(k);
    };
    feedback.progress_begin(3 * uint64_t(face_count) + vertex_count);
    MeshReport r;

    // 1. Faces.
    std::vector<FaceShare> face_shares(SHARES);
    bool stopped[SHARES] = {};
    run_shares(
        [&](int k) { face_share(o, vertex_count, face_count, k, face_shares[k], feedback, stopped[k]); });
    if (std::any_of(stopped, stopped + SHARES, [](bool s) { return s; })) return false;
    double volume6 = 0.0;
    for (const FaceShare& s : face_shares) {
        r.degenerate_faces += s.degenerate;
        r.faces_naming_missing_vertices += s.missing;
        r.faces_with_non_finite_positions += s.non_finite;
        r.area += s.area;
        volume6 += s.volume6;
    }

    // 2. Stars and components.
    WorkBlock<uint64_t> star_begin(uint64_t(vertex_count) + 1, feedback);
    WorkBlock<uint32_t> parent(vertex_count, feedback);
    WorkBlock<uint8_t> flags(vertex_count, feedback);
    if (!star_begin || !parent || !flags) return false;
    uint64_t* begin = star_begin.data();
    // Faces that are not proper, with copies of one face among them; rare in any file.
    std::vector<Corners> improper;
    uint64_t faces_without_vertex = 0;
    for (uint32_t v = 0; v < vertex_count; ++v) parent[v] = v;
    for (uint32_t f = 0; f < face_count; ++f) {
        if (f % PROGRESS_STRIDE == PROGRESS_STRIDE - 1 && !feedback.progress_step(PROGRESS_STRIDE))
            return false;
        const Face& face = o.faces[f];
        const bool whole = face.a < vertex_count && face.b < vertex_count && face.c < vertex_count;
        if (whole && distinct(face)) {
            begin[face.a + 1] += 1;
            begin[face.b + 1] += 1;
            begin[face.c + 1] += 1;
            join(parent.data(), face.a, face.b);
            join(parent.data(), face.a, face.c);
            continue;
        }
        uint32_t first_present = NONE;
        for (uint32_t v : {face.a, face.b, face.c}) {
            if (v >= vertex_count) continue;
            flags[v] |= NAMED_BY_IMPROPER;
            if (first_present == NONE)
                first_present = v;
            else
                join(parent.data(), first_present, v);
        }
        if (first_present == NONE) faces_without_vertex += 1;
        improper.push_back(sorted_corners(face));
    }
    for (uint32_t v = 0; v < vertex_count; ++v) begin[v + 1] += begin[v];
    const uint64_t corner_count = vertex_count ? begin[vertex_count] : 0;
    WorkBlock<uint32_t> star(corner_count, feedback);
    if (!star) return false;
    {
        // Each vertex's faces in face order; `filled` walks a copy of the starts.
        WorkBlock<uint64_t> filled(uint64_t(vertex_count) + 1, feedback);
        if (!filled) return false;
        std::memcpy(filled.data(), begin, sizeof(uint64_t) * vertex_count);
        for (uint32_t f = 0; f < face_count; ++f) {
            if (f % PROGRESS_STRIDE == PROGRESS_STRIDE - 1 && !feedback.progress_step(PROGRESS_STRIDE))
                return false;
            const Face& face = o.faces[f];
            if (!(face.a < vertex_count && face.b < vertex_count && face.c < vertex_count && distinct(face)))
                continue;
            star[filled[face.a]++] = f;
            star[filled[face.b]++] = f;
            star[filled[face.c]++] = f;
        }
    }
    for (uint32_t v = 0; v < vertex_count; ++v) {
        const bool named = begin[v + 1] > begin[v] || (flags[v] & NAMED_BY_IMPROPER);
        if (!named)
            r.unused_vertices += 1;
        else if (parent[v] == v)
            r.components += 1;
    }
    r.components += faces_without_vertex;

    // Duplicates among the faces that are not proper, and the chunks that copies of one
    // face with a missing index make when no other face touches their present vertices.
    if (!improper.empty()) {
        std::sort(improper.begin(), improper.end(), [](const Corners& p, const Corners& q) {
            return std::lexicographical_compare(p.v, p.v + 3, q.v, q.v + 3);
        });
        std::vector<uint32_t> named_by;  // present vertices named by improper faces, once per face
        for (const Corners& c : improper)
            for (int i = 0; i < 3; ++i)
                if (c.v[i] < vertex_count && (i == 0 || c.v[i] != c.v[i - 1])) named_by.push_back(c.v[i]);
        std::sort(named_by.begin(), named_by.end());
        auto improper_faces_at = [&](uint32_t v) {
            return uint64_t(std::upper_bound(named_by.begin(), named_by.end(), v) -
                            std::lower_bound(named_by.begin(), named_by.end(), v));
        };
        for (size_t i = 0; i < improper.size();) {
            size_t j = i + 1;
            while (j < improper.size() && std::equal(improper[j].v, improper[j].v + 3, improper[i].v)) ++j;
            const uint64_t copies = j - i;
            r.duplicate_faces += copies - 1;
            const Corners& c = improper[i];
            const bool three = c.v[0] != c.v[1] && c.v[1] != c.v[2];
            bool alone = three && copies > 1, any_present = false;
            for (uint32_t v : c.v) {
                if (v >= vertex_count) continue;
                any_present = true;
                if (begin[v + 1] != begin[v] || improper_faces_at(v) != copies) alone = false;
            }
            if (alone && any_present) r.components += copies - 1;
            i = j;
        }
    }

    // 3. Edges, fans and duplicates around every vertex.
    const Stars stars{begin, star.data(), flags.data()};
    std::vector<VertexShare> vertex_shares(SHARES);
    run_shares(
        [&](int k) { vertex_share(o, vertex_count, stars, k, vertex_shares[k], feedback, stopped[k]); });
    if (std::any_of(stopped, stopped + SHARES, [](bool s) { return s; })) return false;
    uint64_t edge_count = 0;
    for (VertexShare& s : vertex_shares) {
        edge_count += s.edges;
        r.boundary_edges += s.boundary;
        r.non_manifold_edges += s.non_manifold;
        r.misoriented_edges += s.misoriented;
        r.non_manifold_vertices += s.non_manifold_vertices;
        r.duplicate_faces += s.duplicates;
        r.components += s.component_extra;
        r.boundary_edge_list.insert(r.boundary_edge_list.end(), s.boundary_list.begin(),
                                    s.boundary_list.end());
        r.non_manifold_edge_list.insert(r.non_manifold_edge_list.end(), s.non_manifold_list.begin(),
                                        s.non_manifold_list.end());
        s = VertexShare{};
    }

    // 4. Holes and seams.
    for (const Edge& e : r.boundary_edge_list) {
        parent[e.lo] = e.lo;
        parent[e.hi] = e.hi;
    }
    for (const Edge& e : r.boundary_edge_list) join(parent.data(), e.lo, e.hi);
    for (const Edge& e : r.boundary_edge_list)
        for (uint32_t v : {e.lo, e.hi}) {
            const uint32_t root = find_root(parent.data(), v);
            if (!(flags[root] & HOLE_COUNTED)) {
                flags[root] |= HOLE_COUNTED;
                r.holes += 1;
            }
        }
    r.seam_edges = count_seams(o, r.boundary_edge_list);

    r.closed = edge_count > 0 && r.boundary_edges == 0 && r.non_manifold_edges == 0;
    r.volume_known =
        r.closed && r.faces_naming_missing_vertices == 0 && r.faces_with_non_finite_positions == 0;
    r.volume = r.volume_known ? volume6 / 6.0 : 0.0;
    report = std::move(r);
    return true;
}
