// Closing holes: seams stitched by joining coincident boundary vertices, then every loop
// of boundary edges that is left filled with triangles.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "mesh/edge_sides.h"
#include "mesh/fill_hole_loop.h"
#include "mesh/watertight.h"
#include "mesh/object_storage.h"

namespace {

constexpr uint32_t NONE = 0xFFFFFFFFu;

uint32_t find_root(std::vector<uint32_t>& parent, uint32_t x) {
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];
        x = parent[x];
    }
    return x;
}

// The lower vertex survives, so the joined set keeps its first index.
void join(std::vector<uint32_t>& parent, uint32_t x, uint32_t y) {
    x = find_root(parent, x);
    y = find_root(parent, y);
    if (x < y)
        parent[y] = x;
    else if (y < x)
        parent[x] = y;
}

bool finite(const Float3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A boundary edge by the positions of its ends, in (x, y, z) order, -0 taken as +0.
struct SeamKey {
    float p[6];
    uint32_t ends[2];  // the vertices at the first and the second position
    bool forward;      // the edge's face runs from the first position to the second
};

bool position_less(const float* a, const float* b) {
    for (int i = 0; i < 3; ++i) {
        if (a[i] != b[i]) return a[i] < b[i];
    }
    return false;
}

bool same_positions(const SeamKey& a, const SeamKey& b) {
    for (int i = 0; i < 6; ++i)
        if (a.p[i] != b.p[i]) return false;
    return true;
}

// Two boundary edges on the same two positions: ends[0] of each at the first position,
// ends[1] at the second.
struct SeamPair {
    uint32_t first[2], second[2];
    bool same_way;  // both faces run through the seam in one direction
};

// The pairs of boundary edges that lie on the same two positions and on no third boundary
// edge's. The ends of three or more such boundary edges are marked in `unresolved`. A
// vertex of the merged object (from merged_from on) is never paired with one of the first:
// the two are placed on the screen apart.
std::vector<SeamPair> find_seam_pairs(const Float3* v, const Face* faces, const EdgeSides& table,
                                      uint32_t merged_from, std::vector<uint8_t>& unresolved) {
    std::vector<SeamKey> keys;
    for (uint32_t e = 0; e < table.edge_count(); ++e) {
        if (table.side_count(e) != 1) continue;
        const uint32_t s = table.sides[table.edge_first[e]];
        uint32_t a = side_from(faces, s), b = side_to(faces, s);
        if (!finite(v[a]) || !finite(v[b])) continue;
        SeamKey k;
        const float pa[3] = {v[a].x + 0.0f, v[a].y + 0.0f, v[a].z + 0.0f};
        const float pb[3] = {v[b].x + 0.0f, v[b].y + 0.0f, v[b].z + 0.0f};
        const bool swap = position_less(pb, pa);
        std::memcpy(k.p, swap ? pb : pa, 12);
        std::memcpy(k.p + 3, swap ? pa : pb, 12);
        if (!position_less(k.p, k.p + 3)) continue;  // both ends at one position
        k.ends[0] = swap ? b : a;
        k.ends[1] = swap ? a : b;
        k.forward = !swap;
        keys.push_back(k);
    }
    std::sort(keys.begin(), keys.end(), [](const SeamKey& x, const SeamKey& y) {
        for (int i = 0; i < 6; ++i)
            if (x.p[i] != y.p[i]) return x.p[i] < y.p[i];
        return x.ends[0] < y.ends[0] || (x.ends[0] == y.ends[0] && x.ends[1] < y.ends[1]);
    });
    auto apart = [merged_from](const SeamKey& x, const SeamKey& y) {
        return (x.ends[0] < merged_from) != (y.ends[0] < merged_from) ||
               (x.ends[1] < merged_from) != (y.ends[1] < merged_from);
    };
    std::vector<SeamPair> pairs;
    for (size_t i = 0; i < keys.size();) {
        size_t j = i + 1;
        while (j < keys.size() && same_positions(keys[i], keys[j])) ++j;
        if (j - i == 2 && !apart(keys[i], keys[i + 1])) {
            pairs.push_back({{keys[i].ends[0], keys[i + 1].ends[0]},
                             {keys[i].ends[1], keys[i + 1].ends[1]},
                             keys[i].forward == keys[i + 1].forward});
        } else if (j - i > 2) {
            for (size_t k = i; k < j; ++k) {
                unresolved[keys[k].ends[0]] = 1;
                unresolved[keys[k].ends[1]] = 1;
            }
        }
        i = j;
    }
    return pairs;
}

// Joins the ends of the seam pairs into their lowest vertex (`parent`) and renumbers
// `faces` onto the survivors (old numbers still). Joining the ends of a seam also merges
// the other edges of those vertices; a pair whose join gives an edge of three or more faces
// that no single edge had before, or turns a proper face into one naming a vertex twice, is
// dropped and the rest joined again, until no join does. Returns the stitched edges and
// counts the stitched pairs whose faces ran the same way in `same_way`.
uint32_t join_seams(const Face* original, uint32_t face_count, uint32_t vertex_count,
                    const std::vector<SeamPair>& pairs, std::vector<uint32_t>& parent,
                    std::vector<Face>& faces, EdgeSides& table, uint32_t& same_way) {
    std::vector<uint8_t> dropped(pairs.size(), 0), bad(vertex_count, 0);
    for (;;) {
        for (uint32_t i = 0; i < vertex_count; ++i) parent[i] = i;
        uint32_t joined = 0;
        same_way = 0;
        for (size_t k = 0; k < pairs.size(); ++k) {
            if (dropped[k]) continue;
            join(parent, pairs[k].first[0], pairs[k].first[1]);
            join(parent, pairs[k].second[0], pairs[k].second[1]);
            joined += 2;
            same_way += pairs[k].same_way;
        }
        faces.assign(original, original + face_count);
        if (joined == 0) return 0;
        for (Face& f : faces) {
            for (uint32_t* c : {&f.a, &f.b, &f.c})
                if (*c < vertex_count) *c = find_root(parent, *c);
        }
        build_edge_sides(faces.data(), face_count, vertex_count, table);
        bool any_bad = false;
        for (uint32_t f = 0; f < face_count; ++f) {
            if (!is_proper_face(original[f], vertex_count) || is_proper_face(faces[f], vertex_count))
                continue;
            for (uint32_t c : {faces[f].a, faces[f].b, faces[f].c}) bad[c] = 1;
            any_bad = true;
        }
        for (uint32_t e = 0; e < table.edge_count(); ++e) {
            if (table.side_count(e) < 3) continue;
            // Sides from more than one edge of the original faces: the join made it.
            const uint32_t s0 = table.sides[table.edge_first[e]];
            const uint32_t lo0 = std::min(side_from(original, s0), side_to(original, s0));
            const uint32_t hi0 = std::max(side_from(original, s0), side_to(original, s0));
            for (uint32_t i = table.edge_first[e] + 1; i < table.edge_first[e + 1]; ++i) {
                const uint32_t s = table.sides[i];
                if (std::min(side_from(original, s), side_to(original, s)) == lo0 &&
                    std::max(side_from(original, s), side_to(original, s)) == hi0)
                    continue;
                bad[side_from(faces.data(), s0)] = bad[side_to(faces.data(), s0)] = 1;
                any_bad = true;
                break;
            }
        }
        if (!any_bad) return joined;
        for (size_t k = 0; k < pairs.size(); ++k) {
            const SeamPair& p = pairs[k];
            if (bad[find_root(parent, p.first[0])] || bad[find_root(parent, p.second[0])]) dropped[k] = 1;
        }
    }
}

struct HoleLoop {
    std::vector<uint32_t> vertices;  // in the fill's direction: against the faces beside it
    std::vector<uint32_t> third;     // per loop edge: the off-edge corner of the face beside it
};

// The boundary edges as loops: each edge runs against its face (the fill's direction); a
// walk follows unused edges and cuts a loop off whenever it comes back to a vertex it has
// passed, so every loop is simple. A walk that ends where no edge goes on (boundaries whose
// faces disagree in direction) leaves its edges unfilled; they are counted in `open_edges`.
std::vector<HoleLoop> boundary_loops(const Face* faces, const EdgeSides& table, uint32_t vertex_count,
                                     uint64_t& open_edges) {
    struct Step {
        uint32_t to, side;
    };
    std::vector<uint32_t> first(uint64_t(vertex_count) + 1, 0);
    std::vector<uint32_t> boundary_sides;
    for (uint32_t e = 0; e < table.edge_count(); ++e) {
        if (table.side_count(e) != 1) continue;
        const uint32_t s = table.sides[table.edge_first[e]];
        boundary_sides.push_back(s);
        ++first[side_to(faces, s) + 1];  // the fill's edge starts where the side ends
    }
    for (uint32_t v = 0; v < vertex_count; ++v) first[v + 1] += first[v];
    std::vector<Step> out(boundary_sides.size());
    {
        std::vector<uint32_t> at(first.begin(), first.end() - 1);
        for (uint32_t s : boundary_sides) out[at[side_to(faces, s)]++] = {side_from(faces, s), s};
    }
    std::vector<uint32_t> used_up(first.begin(), first.end() - 1);  // next unused step per vertex
    std::vector<uint32_t> on_path(vertex_count, NONE);

    auto third_of = [faces](uint32_t side) {
        return faces[side / 3].a + faces[side / 3].b + faces[side / 3].c;
    };
    std::vector<HoleLoop> loops;
    std::vector<uint32_t> path, path_sides;
    for (uint32_t start = 0; start < vertex_count; ++start) {
        while (used_up[start] < first[start + 1]) {
            path.assign(1, start);
            path_sides.clear();
            on_path[start] = 0;
            uint32_t x = start;
            for (;;) {
                if (used_up[x] == first[x + 1]) {  // nowhere to go on: an open chain
                    open_edges += path_sides.size();
                    break;
                }
                const Step step = out[used_up[x]++];
                path_sides.push_back(step.side);
                x = step.to;
                if (on_path[x] == NONE) {
                    on_path[x] = uint32_t(path.size());
                    path.push_back(x);
                    continue;
                }
                // Back at a vertex of the walk: the stretch since then is a simple loop.
                const uint32_t at = on_path[x];
                HoleLoop loop;
                loop.vertices.assign(path.begin() + at, path.end());
                for (size_t k = at; k < path_sides.size(); ++k) {
                    const uint32_t s = path_sides[k];
                    // The face's corners minus the edge's two.
                    loop.third.push_back(third_of(s) - side_from(faces, s) - side_to(faces, s));
                }
                loops.push_back(std::move(loop));
                for (size_t k = at + 1; k < path.size(); ++k) on_path[path[k]] = NONE;
                path.resize(at + 1);
                path_sides.resize(at);
                if (path.size() == 1 && used_up[x] == first[x + 1]) break;
            }
            for (uint32_t p : path) on_path[p] = NONE;
        }
    }
    return loops;
}

}  // namespace

bool close_holes(MeshObject& object, uint32_t max_edges, CloseHolesResult& result, const Feedback& feedback) {
    result = CloseHolesResult{};
    const uint32_t face_count = object.faces ? object.face_count : 0;
    const uint32_t vertex_count = object.vertices ? object.vertex_count : 0;
    if (face_count == 0 || vertex_count == 0) return true;
    const Float3* v = object.vertices;
    try {
        feedback.progress_begin(4 * uint64_t(face_count));
        EdgeSides table;
        build_edge_sides(object.faces, face_count, vertex_count, table);
        if (!feedback.progress_step(face_count)) return false;

        // Seams first: their vertices joined, the faces renumbered onto the survivors.
        std::vector<uint32_t> parent(vertex_count);
        for (uint32_t i = 0; i < vertex_count; ++i) parent[i] = i;
        std::vector<uint8_t> unresolved(vertex_count, 0);
        const uint32_t merged_from = vertex_count - std::min(object.merged_vertex_count, vertex_count);
        const std::vector<SeamPair> pairs = find_seam_pairs(v, object.faces, table, merged_from, unresolved);
        std::vector<Face> faces;
        uint32_t same_way = 0;
        const uint32_t seam_edges =
            join_seams(object.faces, face_count, vertex_count, pairs, parent, faces, table, same_way);
        std::vector<uint32_t> renumber;  // old vertex -> new, when stitching joined any
        uint32_t kept_vertices = vertex_count;
        if (seam_edges) {
            renumber.resize(vertex_count);
            kept_vertices = 0;
            for (uint32_t i = 0; i < vertex_count; ++i)
                renumber[i] = find_root(parent, i) == i ? kept_vertices++ : NONE;
            for (uint32_t i = 0; i < vertex_count; ++i)
                if (renumber[i] == NONE) renumber[i] = renumber[find_root(parent, i)];
            for (Face& f : faces) {
                for (uint32_t* c : {&f.a, &f.b, &f.c})
                    if (*c < vertex_count) *c = renumber[*c];
            }
            std::vector<uint8_t> moved(kept_vertices, 0);
            for (uint32_t i = 0; i < vertex_count; ++i) moved[renumber[i]] |= unresolved[i];
            unresolved.swap(moved);
            build_edge_sides(faces.data(), face_count, kept_vertices, table);
        }
        if (!feedback.progress_step(face_count)) return false;

        // Positions after the join: the survivors keep theirs.
        std::vector<Float3> positions;
        const Float3* p = v;
        if (seam_edges) {
            positions.resize(kept_vertices);
            for (uint32_t i = 0; i < vertex_count; ++i) positions[renumber[i]] = v[find_root(parent, i)];
            p = positions.data();
        }

        // Vertices a fill must not touch: corners of faces that aren't proper, positions
        // that aren't finite, ends of seams that three or more boundary edges share.
        std::vector<uint8_t> avoid(unresolved);
        for (const Face& f : faces) {
            if (is_proper_face(f, kept_vertices)) continue;
            for (uint32_t c : {f.a, f.b, f.c})
                if (c < kept_vertices) avoid[c] = 1;
        }
        for (uint32_t i = 0; i < kept_vertices; ++i)
            if (!finite(p[i])) avoid[i] = 1;

        uint64_t open_edges = 0;
        std::vector<HoleLoop> loops = boundary_loops(faces.data(), table, kept_vertices, open_edges);
        if (!feedback.progress_step(face_count)) return false;

        FillEdges edges;
        edges.mesh = &table;
        std::vector<Face> added;
        uint32_t closed = 0, left = open_edges ? 1 : 0;
        const uint64_t per_loop = loops.empty() ? 0 : face_count / loops.size();
        for (const HoleLoop& loop : loops) {
            if (!feedback.progress_step(per_loop)) return false;
            const bool too_big = max_edges != 0 && loop.vertices.size() > max_edges;
            bool avoided = false;
            for (uint32_t i : loop.vertices) avoided = avoided || avoid[i];
            if (too_big || avoided || loop_is_sheet_rim(p, loop.vertices, loop.third) ||
                !fill_hole_loop(p, loop.vertices, edges, added)) {
                ++left;
                continue;
            }
            ++closed;
        }

        result.seam_edges = seam_edges;
        result.misoriented_seams = same_way;
        result.joined_vertices = vertex_count - kept_vertices;
        result.holes_closed = closed;
        result.faces_added = uint32_t(added.size());
        result.holes_left = left;
        if (!seam_edges && added.empty()) return true;
        if (uint64_t(face_count) + added.size() >= 0x80000000u) throw std::bad_alloc();

        // Write the result: the new face block first, so that a failure changes nothing.
        const uint32_t new_face_count = face_count + uint32_t(added.size());
        Face* block = static_cast<Face*>(obtain_object_block(faces_block_bytes(new_face_count), feedback));
        if (!block) return false;
        std::memcpy(block, faces.data(), sizeof(Face) * face_count);
        if (!added.empty()) std::memcpy(block + face_count, added.data(), sizeof(Face) * added.size());
        release_object_block(object.faces);
        object.faces = block;
        object.face_count = new_face_count;
        if (seam_edges) {
            std::memcpy(object.vertices, positions.data(), sizeof(Float3) * kept_vertices);
            // The merged object's vertices are the last ones; count those that stay.
            uint32_t merged = 0;
            for (uint32_t i = merged_from; i < vertex_count; ++i) merged += find_root(parent, i) == i;
            object.merged_vertex_count = object.merged_vertex_count ? merged : 0;
            object.vertex_count = kept_vertices;
        }
        feedback.progress_step(face_count);
        return true;
    } catch (const std::bad_alloc&) {
        feedback.message_box("Memory fail.");
        return false;
    }
}
