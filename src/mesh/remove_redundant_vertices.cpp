// Redundant-vertex removal: vertices are welded in index order into the first later
// vertex that finds them within the tolerance.
//
// A hash grid of cells of size 2T holds the survivors seen so far; the box
// (P_i - T, P_i + T] of vertex i reaches at most a few cells per axis, and a welded vertex
// leaves the grid at once. Which survivors vertex i absorbs depends only on the survivors
// before it, never on the order in which they are tested, so this welds exactly the
// vertices of the comparison against every earlier survivor. Welds are recorded as links
// to the absorbing vertex and resolved at the end, from the last vertex down.
#include <algorithm>

#include "mesh/point_grid.h"
#include "mesh/repair.h"

namespace {

bool in_half_open_box(const Float3& q, const Float3& lower, const Float3& upper) {
    return lower.x < q.x && q.x <= upper.x && lower.y < q.y && q.y <= upper.y &&
           lower.z < q.z && q.z <= upper.z;
}

Float3 offset(const Float3& p, float d) { return Float3{p.x + d, p.y + d, p.z + d}; }

bool has_edge(const Edge* edges, uint32_t edge_count, uint32_t lo, uint32_t hi) {
    const Edge* end = edges + edge_count;
    const Edge* it = std::lower_bound(edges, end, Edge{lo, hi}, [](const Edge& e, const Edge& key) {
        return e.lo < key.lo || (e.lo == key.lo && e.hi < key.hi);
    });
    return it != end && it->lo == lo && it->hi == hi;
}

}  // namespace

void remove_redundant_vertices(MeshObject& object, float tolerance, bool careful,
                               const Feedback& feedback) {
    feedback.status("Remove redundant vertices ..");
    const uint32_t vertex_count = object.vertices ? object.vertex_count : 0;
    const float t = tolerance;
    const bool welding = t > 0.0f && t - t == 0.0f &&
                         (!careful || (object.vertex_normals && object.edges));

    // into[j]: the vertex j was welded into, GRID_NONE for a survivor.
    WorkBlock<uint32_t> into(vertex_count, feedback);
    PointGrid grid(welding ? vertex_count : 0, 2.0 * double(t), feedback);
    if (!into || !grid) {
        feedback.clear();
        return;
    }
    const Float3* p = object.vertices;
    const Float3* normals = object.vertex_normals;
    uint32_t* next = grid.next();
    for (uint32_t i = 0; i < vertex_count; ++i) {
        into[i] = GRID_NONE;
        if (!welding || !is_finite_point(p[i])) continue;
        const Float3 lower = offset(p[i], -t), upper = offset(p[i], t);
        Float3 normal_lower{}, normal_upper{};
        if (careful) {
            normal_lower = offset(normals[i], -NORMAL_TOLERANCE);
            normal_upper = offset(normals[i], NORMAL_TOLERANCE);
        }
        const int32_t x0 = grid.cell_of(lower.x), x1 = grid.cell_of(upper.x);
        const int32_t y0 = grid.cell_of(lower.y), y1 = grid.cell_of(upper.y);
        const int32_t z0 = grid.cell_of(lower.z), z1 = grid.cell_of(upper.z);
        for (int64_t cx = x0; cx <= x1; ++cx)
            for (int64_t cy = y0; cy <= y1; ++cy)
                for (int64_t cz = z0; cz <= z1; ++cz) {
                    uint32_t* link = grid.find(int32_t(cx), int32_t(cy), int32_t(cz));
                    if (!link) continue;
                    while (*link != GRID_NONE) {
                        const uint32_t j = *link;
                        bool weld = in_half_open_box(p[j], lower, upper);
                        if (weld && careful)
                            weld = in_half_open_box(normals[j], normal_lower, normal_upper) &&
                                   has_edge(object.edges, object.edge_count, j, i);
                        if (weld) {
                            into[j] = i;
                            *link = next[j];
                        } else {
                            link = &next[j];
                        }
                    }
                }
        grid.insert(i, p[i]);
    }

    // Resolve the links (each points to a later vertex), then rank the survivors.
    for (uint32_t v = vertex_count; v-- > 0;) into[v] = into[v] == GRID_NONE ? v : into[into[v]];
    WorkBlock<uint32_t> rank(vertex_count, feedback);
    if (!rank) {
        feedback.clear();
        return;
    }
    uint32_t survivors = 0;
    for (uint32_t v = 0; v < vertex_count; ++v) {
        if (into[v] != v) continue;
        rank[v] = survivors;
        object.vertices[survivors++] = object.vertices[v];
    }

    const uint32_t face_count = object.faces ? object.face_count : 0;
    auto renumber = [&](uint32_t index) {
        return index < vertex_count ? rank[into[index]] : index;
    };
    uint32_t kept = 0;
    for (uint32_t f = 0; f < face_count; ++f) {
        const Face& face = object.faces[f];
        const Face renumbered{renumber(face.a), renumber(face.b), renumber(face.c)};
        if (renumbered.a == renumbered.b || renumbered.b == renumbered.c ||
            renumbered.a == renumbered.c)
            continue;
        object.faces[kept++] = renumbered;
    }
    object.face_count = kept;
    object.vertex_count = survivors;
    feedback.clear();
}
