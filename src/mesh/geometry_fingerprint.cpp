// Four independent multiply-rotate lanes over the 8-byte words of the vertex and face
// arrays, folded together at the end, so the multiplies' latency overlaps.
#include "mesh/geometry_fingerprint.h"

#include <cstring>

namespace {

constexpr uint64_t PRIME_1 = 0x9E3779B185EBCA87ull;
constexpr uint64_t PRIME_2 = 0xC2B2AE3D27D4EB4Full;

inline uint64_t rotate_left(uint64_t v, int r) { return (v << r) | (v >> (64 - r)); }
inline uint64_t mix(uint64_t lane, uint64_t word) { return rotate_left(lane + word * PRIME_2, 31) * PRIME_1; }

struct Lanes {
    uint64_t v[4] = {PRIME_1, PRIME_2, ~PRIME_1, ~PRIME_2};
    uint64_t bytes = 0;

    void add(const void* data, uint64_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        uint64_t i = 0;
        for (; i + 32 <= size; i += 32) {
            uint64_t w[4];
            std::memcpy(w, p + i, 32);
            for (int k = 0; k < 4; ++k) v[k] = mix(v[k], w[k]);
        }
        // The tail, zero-padded; the byte count below keeps it from matching a longer run.
        if (i < size) {
            uint64_t w[4] = {0, 0, 0, 0};
            std::memcpy(w, p + i, size - i);
            for (int k = 0; k < 4; ++k) v[k] = mix(v[k], w[k]);
        }
        bytes += size;
        v[0] = mix(v[0], size);
    }

    uint64_t fold() const {
        uint64_t h =
            rotate_left(v[0], 1) + rotate_left(v[1], 7) + rotate_left(v[2], 12) + rotate_left(v[3], 18);
        h ^= bytes;
        h ^= h >> 33;
        h *= PRIME_2;
        h ^= h >> 29;
        return h;
    }
};

}  // namespace

uint64_t geometry_fingerprint(const MeshObject& object) {
    const uint32_t vertices = object.vertices ? object.vertex_count : 0;
    const uint32_t faces = object.faces ? object.face_count : 0;
    Lanes lanes;
    const uint64_t counts = (uint64_t(vertices) << 32) | faces;
    lanes.add(&counts, sizeof counts);
    if (vertices) lanes.add(object.vertices, sizeof(Float3) * uint64_t(vertices));
    if (faces) lanes.add(object.faces, sizeof(Face) * uint64_t(faces));
    return lanes.fold();
}
