// The weld of a triangle soup, for readers that fetch corners straight from their file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "objfiles/mesh_files.h"

// A position's bits, -0 folded into +0.
struct WeldKey {
    uint32_t x, y, z;
};

class WeldTable {
public:
    explicit WeldTable(size_t corner_count);
    // The number of the vertex at the corner's position; a new position is appended to
    // `vertices` and gets the next number.
    uint32_t vertex_of(const Float3& corner, std::vector<Float3>& vertices);

private:
    void grow();

    std::vector<uint64_t> slots_;  // hash << 32 | (vertex number + 1); 0 is empty
    size_t mask_ = 0;
    std::vector<WeldKey> keys_;  // the position bits of each vertex, by number
};

// Welds `triangles` triangles whose corner k (0 .. 3 triangles - 1) is corner_at(k).
template <typename CornerAt>
MeshData weld_corners(size_t triangles, CornerAt corner_at) {
    MeshData mesh;
    if (triangles == 0) return mesh;
    WeldTable table(3 * triangles);
    mesh.vertices.reserve(3 * triangles / 4 + 16);
    mesh.faces.resize(triangles);
    for (size_t f = 0; f < triangles; ++f) {
        const uint32_t a = table.vertex_of(corner_at(3 * f), mesh.vertices);
        const uint32_t b = table.vertex_of(corner_at(3 * f + 1), mesh.vertices);
        mesh.faces[f] = Face{a, b, table.vertex_of(corner_at(3 * f + 2), mesh.vertices)};
    }
    return mesh;
}
