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
    // The key and hash of a corner's position.
    static WeldKey key_of(const Float3& corner);
    static uint32_t hash_of(const WeldKey& key);
    // Asks for the table line that a lookup of `hash` starts at, ahead of the lookup.
    void prefetch(uint32_t hash) const { __builtin_prefetch(&slots_[hash & mask_]); }
    // The number of the vertex at the corner's position (whose key and hash are given); a
    // new position is appended to `vertices` and gets the next number.
    uint32_t vertex_of(const Float3& corner, const WeldKey& key, uint32_t hash,
                       std::vector<Float3>& vertices);

private:
    void grow();

    std::vector<uint64_t> slots_;  // hash << 32 | (vertex number + 1); 0 is empty
    size_t mask_ = 0;
    std::vector<WeldKey> keys_;  // the position bits of each vertex, by number
};

// Welds `triangles` triangles whose corner k (0 .. 3 triangles - 1) is corner_at(k). The
// table lines of the corners a few steps ahead are fetched while the current one is
// looked up, so the misses of a large table overlap instead of queueing. Every
// WELD_REPORT_CORNERS corners the weld reports to `progress`; when that asks to stop the
// result is an empty mesh.
constexpr size_t WELD_REPORT_CORNERS = size_t(1) << 16;
template <typename CornerAt>
MeshData weld_corners(size_t triangles, CornerAt corner_at, const ParseProgress& progress = {}) {
    MeshData mesh;
    if (triangles == 0) return mesh;
    const size_t corners = 3 * triangles;
    WeldTable table(corners);
    mesh.vertices.reserve(corners / 4 + 16);
    mesh.faces.resize(triangles);
    constexpr size_t AHEAD = 16;  // a power of two
    WeldKey keys[AHEAD];
    uint32_t hashes[AHEAD];
    auto fetch = [&](size_t k) {
        keys[k % AHEAD] = WeldTable::key_of(corner_at(k));
        hashes[k % AHEAD] = WeldTable::hash_of(keys[k % AHEAD]);
        table.prefetch(hashes[k % AHEAD]);
    };
    for (size_t k = 0; k < AHEAD && k < corners; ++k) fetch(k);
    uint32_t corner_vertex[3];
    for (size_t k = 0; k < corners; ++k) {
        const size_t slot = k % AHEAD;
        const WeldKey key = keys[slot];
        const uint32_t hash = hashes[slot];
        const Float3 corner = corner_at(k);
        if (k + AHEAD < corners) fetch(k + AHEAD);
        corner_vertex[k % 3] = table.vertex_of(corner, key, hash, mesh.vertices);
        if (k % 3 == 2) mesh.faces[k / 3] = Face{corner_vertex[0], corner_vertex[1], corner_vertex[2]};
        if ((k + 1) % WELD_REPORT_CORNERS == 0 && progress && !progress(k + 1, corners)) return MeshData{};
    }
    if (progress) progress(corners, corners);
    return mesh;
}
