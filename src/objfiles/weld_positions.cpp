// Welding a triangle soup: one pass over the corners with an open-addressing hash table
// keyed by the position's bits. Each slot holds the key's 32-bit hash beside the vertex
// number, so most probes and every regrowth touch the table alone.
#include <cstring>

#include "objfiles/mesh_files.h"
#include "objfiles/weld_corners.h"

namespace {

// -0 and +0 are the same position: both become +0's bits.
uint32_t key_bits(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits == 0x80000000u ? 0u : bits;
}

}  // namespace

WeldKey WeldTable::key_of(const Float3& p) { return WeldKey{key_bits(p.x), key_bits(p.y), key_bits(p.z)}; }

uint32_t WeldTable::hash_of(const WeldKey& k) {
    uint64_t h = (uint64_t{k.x} * 0x9E3779B97F4A7C15ull) ^ (uint64_t{k.y} * 0xC2B2AE3D27D4EB4Full) ^
                 (uint64_t{k.z} * 0x165667B19E3779F9ull);
    h ^= h >> 29;
    h *= 0xBF58476D1CE4E5B9ull;
    return static_cast<uint32_t>(h >> 32);
}

// The table starts for a quarter of the corners being distinct (a closed mesh has about a
// sixth) and doubles whenever it gets half full.
WeldTable::WeldTable(size_t corner_count) {
    size_t slots = 64;
    while (slots < corner_count / 2) slots *= 2;
    slots_.assign(slots, 0);
    mask_ = slots - 1;
    keys_.reserve(corner_count / 4 + 16);
}

uint32_t WeldTable::vertex_of(const Float3& corner, const WeldKey& k, uint32_t hash,
                              std::vector<Float3>& vertices) {
    size_t slot = hash & mask_;
    for (;;) {
        const uint64_t entry = slots_[slot];
        if (entry == 0) break;
        if (static_cast<uint32_t>(entry >> 32) == hash) {
            const uint32_t number = static_cast<uint32_t>(entry) - 1;
            const WeldKey& other = keys_[number];
            if (other.x == k.x && other.y == k.y && other.z == k.z) return number;
        }
        slot = (slot + 1) & mask_;
    }
    const uint32_t number = static_cast<uint32_t>(vertices.size());
    slots_[slot] = uint64_t{hash} << 32 | (uint64_t{number} + 1);
    keys_.push_back(k);
    vertices.push_back(corner);
    if (vertices.size() > slots_.size() / 2) grow();
    return number;
}

void WeldTable::grow() {
    std::vector<uint64_t> old(slots_.size() * 2, 0);
    old.swap(slots_);
    mask_ = slots_.size() - 1;
    for (const uint64_t entry : old) {
        if (entry == 0) continue;
        size_t slot = (entry >> 32) & mask_;
        while (slots_[slot] != 0) slot = (slot + 1) & mask_;
        slots_[slot] = entry;
    }
}

MeshData weld_positions(const std::vector<Float3>& corners, const ParseProgress& progress) {
    return weld_corners(
        corners.size() / 3, [&corners](size_t i) { return corners[i]; }, progress);
}
