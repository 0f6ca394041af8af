// Sides grouped by edge: a counting sort by the lower index, then a sort of each bucket by
// the higher index (insertion sort for the usual handful, std::sort beyond).
#include "mesh/edge_sides.h"

#include <algorithm>

namespace {

// Turns a face list into tables that lead from a vertex to its edges, from an edge to its sides
// and from a side back to its edge. One pass counts the sides per lower index, a second places
// them, and a third sorts each bucket and cuts it into edges wherever the higher index changes.
// The lookup relies on that order to search a vertex's edges by bisection.
uint32_t side_lo(const Face* faces, uint32_t s) { return std::min(side_from(faces, s), side_to(faces, s)); }
uint32_t side_hi(const Face* faces, uint32_t s) { return std::max(side_from(faces, s), side_to(faces, s)); }

}  // namespace

void build_edge_sides(const Face* faces, uint32_t face_count, uint32_t vertex_count, EdgeSides& table) {
    if (!faces) face_count = 0;
    table.sides.clear();
    table.edge_first.assign(1, 0);
    table.edge_hi.clear();
    table.side_edge.assign(3 * uint64_t(face_count), NO_EDGE);
    table.vertex_first.assign(uint64_t(vertex_count) + 1, 0);

    std::vector<uint32_t> start(uint64_t(vertex_count) + 1, 0);
    uint64_t proper_sides = 0;
    for (uint32_t f = 0; f < face_count; ++f) {
        if (!is_proper_face(faces[f], vertex_count)) continue;
        // Counted one slot up, so that the running sum below turns start[v] into the first
        // position of bucket v.
        for (uint32_t k = 0; k < 3; ++k) ++start[side_lo(faces, 3 * f + k) + 1];
        proper_sides += 3;
    }
    for (uint32_t v = 0; v < vertex_count; ++v) start[v + 1] += start[v];
    table.sides.resize(proper_sides);
    {
        // Write cursors are a copy, because start is needed unchanged as the bucket bounds later.
        std::vector<uint32_t> at(start.begin(), start.end() - 1);
        for (uint32_t f = 0; f < face_count; ++f) {
            if (!is_proper_face(faces[f], vertex_count)) continue;
            for (uint32_t k = 0; k < 3; ++k) {
                const uint32_t s = 3 * f + k;
                table.sides[at[side_lo(faces, s)]++] = s;
            }
        }
    }

    // Equal edges fall back to the side id, so no two sides tie and both sorts give the same
    // order.
    auto before = [faces](uint32_t s, uint32_t t) {
        const uint32_t hs = side_hi(faces, s), ht = side_hi(faces, t);
        return hs < ht || (hs == ht && s < t);
    };
    // Only a guess for edges shared by two sides; open edges exceed it and the vectors grow.
    table.edge_first.reserve(proper_sides / 2 + 2);
    table.edge_hi.reserve(proper_sides / 2 + 1);
    table.edge_first.clear();
    for (uint32_t v = 0; v < vertex_count; ++v) {
        uint32_t* first = table.sides.data() + start[v];
        uint32_t* last = table.sides.data() + start[v + 1];
        if (last - first > 16) {
            std::sort(first, last, before);
        } else {
            for (uint32_t* i = first + 1; i < last; ++i) {
                const uint32_t s = *i;
                uint32_t* j = i;
                for (; j > first && before(s, j[-1]); --j) *j = j[-1];
                *j = s;
            }
        }
        table.vertex_first[v] = uint32_t(table.edge_hi.size());
        for (uint32_t* i = first; i < last; ++i) {
            const uint32_t hi = side_hi(faces, *i);
            if (i == first || side_hi(faces, i[-1]) != hi) {
                // Faces (0,1,2) and (2,1,3) give sides 0 2 1 3 4 5 and edge_first 0 1 2 4 5 6:
                // sides 1 and 3 share edge 1-2.
                table.edge_first.push_back(uint32_t(i - table.sides.data()));
                table.edge_hi.push_back(hi);
            }
            table.side_edge[*i] = uint32_t(table.edge_hi.size() - 1);
        }
    }
    table.vertex_first[vertex_count] = uint32_t(table.edge_hi.size());
    table.edge_first.push_back(uint32_t(proper_sides));
}

uint32_t find_edge(const EdgeSides& table, uint32_t u, uint32_t v) {
    const uint32_t lo = std::min(u, v), hi = std::max(u, v);
    // Also turns away NO_EDGE as an index, since the sum is taken in 64 bits and cannot wrap.
    if (uint64_t(lo) + 1 >= table.vertex_first.size()) return NO_EDGE;
    const auto first = table.edge_hi.begin() + table.vertex_first[lo];
    const auto last = table.edge_hi.begin() + table.vertex_first[lo + 1];
    const auto it = std::lower_bound(first, last, hi);
    return it != last && *it == hi ? uint32_t(it - table.edge_hi.begin()) : NO_EDGE;
}
