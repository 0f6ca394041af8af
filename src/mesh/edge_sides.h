// The sides of the faces grouped by the edge they lie on: which faces share an edge and in
// which direction each runs through it. The orientation and hole passes walk the mesh
// through it.
//
// Only proper faces count: three indices below vertex_count and all different. Side k of
// face f is the side id 3 f + k and runs from corner k to corner k + 1 (a -> b, b -> c,
// c -> a). An edge is an unordered pair of indices that is a side of a proper face.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/mesh_object.h"

constexpr uint32_t NO_EDGE = 0xFFFFFFFFu;

struct EdgeSides {
    // Side ids sorted by their edge (lo, then hi), and within an edge by side id.
    std::vector<uint32_t> sides;
    // Edge e's sides are sides[edge_first[e] .. edge_first[e + 1]); edge_count + 1 entries.
    std::vector<uint32_t> edge_first;
    // The edge of every side id (3 * face_count entries); NO_EDGE for faces that aren't proper.
    std::vector<uint32_t> side_edge;
    // The edges whose lower index is v are vertex_first[v] .. vertex_first[v + 1] (in hi
    // order); vertex_count + 1 entries.
    std::vector<uint32_t> vertex_first;
    std::vector<uint32_t> edge_hi;  // the higher index of each edge

    uint32_t edge_count() const { return uint32_t(edge_first.size()) - 1; }
    uint32_t side_count(uint32_t e) const { return edge_first[e + 1] - edge_first[e]; }
};

inline bool is_proper_face(const Face& f, uint32_t vertex_count) {
    return f.a < vertex_count && f.b < vertex_count && f.c < vertex_count && f.a != f.b && f.b != f.c &&
           f.a != f.c;
}

inline uint32_t face_corner(const Face& f, uint32_t k) { return k == 0 ? f.a : (k == 1 ? f.b : f.c); }
// The start and end vertex of side id s.
inline uint32_t side_from(const Face* faces, uint32_t s) { return face_corner(faces[s / 3], s % 3); }
inline uint32_t side_to(const Face* faces, uint32_t s) { return face_corner(faces[s / 3], (s % 3 + 1) % 3); }

// Builds the table for `face_count` faces over `vertex_count` vertices: a counting sort of
// the sides by their lower index, then each vertex's sides by the higher one. Linear in the
// faces apart from vertices of very many sides (those are sorted in n log n). Throws
// std::bad_alloc when memory runs out.
void build_edge_sides(const Face* faces, uint32_t face_count, uint32_t vertex_count, EdgeSides& table);

// The edge between u and v (in either order), or NO_EDGE.
uint32_t find_edge(const EdgeSides& table, uint32_t u, uint32_t v);
