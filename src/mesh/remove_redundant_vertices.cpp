// Redundant-vertex removal: vertices are welded in index order into the first later
// vertex that finds them within the tolerance.
//
// Which survivors vertex i absorbs depends only on the survivors before it, never on the
// order in which they are tested, so any search that offers every candidate welds exactly
// the vertices of the comparison against every earlier survivor:
// - plain mode: a hash grid of cells of size 4T holds the survivors seen so far; the box
//   (P_i - T, P_i + T] reaches at most two cells per axis, and a welded vertex leaves the
//   grid at once;
// - careful mode: only vertices joined to i by an edge can weld, so the candidates are
//   the lower ends of the edges whose higher end is i.
// Welds are recorded as links to the absorbing vertex and resolved at the end, from the
// last vertex down.
#include "mesh/point_grid.h"
#include "mesh/repair.h"

namespace {

bool in_half_open_box(const Float3& q, const Float3& lower, const Float3& upper) {
    return lower.x < q.x && q.x <= upper.x && lower.y < q.y && q.y <= upper.y && lower.z < q.z &&
           q.z <= upper.z;
}

Float3 offset(const Float3& p, float d) { return Float3{p.x + d, p.y + d, p.z + d}; }

// Welds into vertex i every survivor the grid offers within (P_i - T, P_i + T].
void weld_near(PointGrid& grid, const Float3* p, uint32_t i, float t, uint32_t* into) {
    const Float3 lower = offset(p[i], -t), upper = offset(p[i], t);
    uint32_t* next = grid.next();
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
                    if (in_half_open_box(p[j], lower, upper)) {
                        into[j] = i;
                        *link = next[j];
                    } else {
                        link = &next[j];
                    }
                }
            }
}

// Plain mode over all vertices; false when the grid ran out of memory or the user stopped
// the pass (nothing is changed before the welds are all found).
bool weld_plain(const Float3* p, uint32_t vertex_count, float t, uint32_t* into, const Feedback& feedback) {
    PointGrid grid(vertex_count, 4.0 * double(t), feedback);
    if (!grid) return false;
    feedback.progress_begin(vertex_count);
    for (uint32_t i = 0; i < vertex_count; ++i) {
        if (i % PROGRESS_STRIDE == PROGRESS_STRIDE - 1 && !feedback.progress_step(PROGRESS_STRIDE))
            return false;
        if (!is_finite_point(p[i])) continue;
        weld_near(grid, p, i, t, into);
        if (!grid.insert(i, p[i])) return false;
    }
    return true;
}

// Careful mode: the lower ends of the edges of each higher end, as lists by higher end.
bool weld_careful(const Float3* p, const Float3* normals, const Edge* edges, uint32_t edge_count,
                  uint32_t vertex_count, float t, uint32_t* into, const Feedback& feedback) {
    WorkBlock<uint32_t> start(uint64_t(vertex_count) + 1, feedback);
    WorkBlock<uint32_t> lower_ends(edge_count, feedback);
    if (!start || !lower_ends) return false;
    auto for_each_pair = [&](auto&& visit) {
        for (uint32_t k = 0; k < edge_count; ++k) {
            const uint32_t a = edges[k].lo, b = edges[k].hi;
            if (a == b || a >= vertex_count || b >= vertex_count) continue;
            visit(a < b ? a : b, a < b ? b : a);
        }
    };
    for_each_pair([&](uint32_t, uint32_t hi) { ++start[hi + 1]; });
    for (uint32_t v = 0; v < vertex_count; ++v) start[v + 1] += start[v];
    WorkBlock<uint32_t> fill(vertex_count, feedback);
    if (!fill) return false;
    for (uint32_t v = 0; v < vertex_count; ++v) fill[v] = start[v];
    for_each_pair([&](uint32_t lo, uint32_t hi) { lower_ends[fill[hi]++] = lo; });

    feedback.progress_begin(vertex_count);
    for (uint32_t i = 0; i < vertex_count; ++i) {
        if (i % PROGRESS_STRIDE == PROGRESS_STRIDE - 1 && !feedback.progress_step(PROGRESS_STRIDE))
            return false;
        const Float3 lower = offset(p[i], -t), upper = offset(p[i], t);
        const Float3 normal_lower = offset(normals[i], -NORMAL_TOLERANCE);
        const Float3 normal_upper = offset(normals[i], NORMAL_TOLERANCE);
        for (uint32_t e = start[i]; e < start[i + 1]; ++e) {
            const uint32_t j = lower_ends[e];
            if (into[j] == GRID_NONE && in_half_open_box(p[j], lower, upper) &&
                in_half_open_box(normals[j], normal_lower, normal_upper))
                into[j] = i;
        }
    }
    return true;
}

}  // namespace

void remove_redundant_vertices(MeshObject& object, float tolerance, bool careful, const Feedback& feedback) {
    feedback.status("Remove redundant vertices ..");
    const uint32_t vertex_count = object.vertices ? object.vertex_count : 0;
    const float t = tolerance;
    const bool welding = t > 0.0f && t - t == 0.0f && (!careful || (object.vertex_normals && object.edges));

    // into[j]: the vertex j was welded into, GRID_NONE for a survivor.
    WorkBlock<uint32_t> into(vertex_count, feedback);
    WorkBlock<uint32_t> rank(vertex_count, feedback);
    if (!into || !rank) {
        feedback.clear();
        return;
    }
    for (uint32_t i = 0; i < vertex_count; ++i) into[i] = GRID_NONE;
    const Float3* p = object.vertices;
    if (welding) {
        const bool done = careful ? weld_careful(p, object.vertex_normals, object.edges, object.edge_count,
                                                 vertex_count, t, into.data(), feedback)
                                  : weld_plain(p, vertex_count, t, into.data(), feedback);
        if (!done) {
            feedback.clear();
            return;
        }
    }

    // Resolve the links (each points to a later vertex), then rank the survivors.
    for (uint32_t v = vertex_count; v-- > 0;) into[v] = into[v] == GRID_NONE ? v : into[into[v]];
    uint32_t survivors = 0;
    for (uint32_t v = 0; v < vertex_count; ++v) {
        if (into[v] != v) continue;
        rank[v] = survivors;
        object.vertices[survivors++] = object.vertices[v];
    }

    const uint32_t face_count = object.faces ? object.face_count : 0;
    auto renumber = [&](uint32_t index) { return index < vertex_count ? rank[into[index]] : index; };
    uint32_t kept = 0;
    for (uint32_t f = 0; f < face_count; ++f) {
        const Face& face = object.faces[f];
        const Face renumbered{renumber(face.a), renumber(face.b), renumber(face.c)};
        if (renumbered.a == renumbered.b || renumbered.b == renumbered.c || renumbered.a == renumbered.c)
            continue;
        object.faces[kept++] = renumbered;
    }
    object.face_count = kept;
    object.vertex_count = survivors;
    feedback.clear();
}
