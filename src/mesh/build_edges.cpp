// The edge table by a least-significant-digit radix sort of packed (lo, hi) keys.
//
// The entries are sorted by lo, then by hi, comparing as signed 32-bit integers. While
// every index is below 2^31 signed and unsigned order agree, and the key is lo shifted
// past the width of the largest index, or'ed with hi: a key order that is exactly the
// (lo, hi) order, in only as many bits as the indices need. Indices at or above 2^31
// get their sign bits flipped so that the unsigned key order is the signed order.
#include "mesh/build_edges.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "shell/object_storage.h"

namespace {

constexpr uint32_t SIGN_BIT = 0x80000000u;
constexpr int MAX_DIGIT_BITS = 13;  // 8192 buckets: the histogram stays in the L1 cache

struct KeyPacking {
    int hi_bits;     // width of the hi field
    uint32_t flip;   // xor applied to both indices (SIGN_BIT or 0)
    int total_bits;  // significant bits of a key
};

int bit_width(uint32_t x) {
    int bits = 0;
    while (x) {
        ++bits;
        x >>= 1;
    }
    return bits;
}

KeyPacking plan_packing(const Face* faces, uint32_t face_count) {
    uint32_t largest = 0;
    for (uint32_t i = 0; i < face_count; ++i) {
        largest |= faces[i].a | faces[i].b | faces[i].c;
    }
    if (largest & SIGN_BIT) return {32, SIGN_BIT, 64};
    int bits = bit_width(largest);
    if (bits == 0) bits = 1;
    return {bits, 0, 2 * bits};
}

uint64_t pack(uint32_t p, uint32_t q, const KeyPacking& packing) {
    if (p >= q) std::swap(p, q);  // orientation: lo <= hi
    return (uint64_t(p ^ packing.flip) << packing.hi_bits) | (q ^ packing.flip);
}

Edge unpack(uint64_t key, const KeyPacking& packing) {
    uint64_t hi_mask = (uint64_t(1) << packing.hi_bits) - 1;
    return {uint32_t(key >> packing.hi_bits) ^ packing.flip, uint32_t(key & hi_mask) ^ packing.flip};
}

// Sorts keys (ascending) with scratch of the same size; the result ends in keys.
void radix_sort(std::vector<uint64_t>& keys, std::vector<uint64_t>& scratch, int total_bits) {
    int passes = (total_bits + MAX_DIGIT_BITS - 1) / MAX_DIGIT_BITS;
    int digit_bits = (total_bits + passes - 1) / passes;
    uint64_t digit_mask = (uint64_t(1) << digit_bits) - 1;
    size_t n = keys.size();
    std::vector<uint32_t> offsets(size_t(1) << digit_bits);
    for (int pass = 0; pass < passes; ++pass) {
        int shift = pass * digit_bits;
        std::fill(offsets.begin(), offsets.end(), 0);
        for (uint64_t key : keys) ++offsets[(key >> shift) & digit_mask];
        if (offsets[(keys[0] >> shift) & digit_mask] == n) continue;  // one digit for all
        uint32_t start = 0;
        for (uint32_t& count : offsets) {
            uint32_t c = count;
            count = start;
            start += c;
        }
        for (uint64_t key : keys) scratch[offsets[(key >> shift) & digit_mask]++] = key;
        keys.swap(scratch);
    }
}

uint32_t fail(MeshObject& object, const Feedback& feedback, bool show_message) {
    if (show_message) feedback.message_box("Memory fail.");
    release_object_block(object.edges);
    object.edges = nullptr;
    feedback.clear();
    return 0;
}

}  // namespace

uint32_t build_edges(MeshObject& object, const Feedback& feedback) {
    feedback.status("Calculating edges ..");
    uint32_t face_count = object.faces ? object.face_count : 0;
    const Face* faces = object.faces;
    KeyPacking packing = plan_packing(faces, face_count);

    // Bucket offsets and the returned count are 32-bit.
    if (uint64_t(3) * face_count > UINT32_MAX) return fail(object, feedback, true);
    std::vector<uint64_t> keys, scratch;
    try {
        keys.resize(size_t(3) * face_count);
        scratch.resize(keys.size());
    } catch (const std::bad_alloc&) {
        return fail(object, feedback, true);
    }
    for (uint32_t i = 0; i < face_count; ++i) {
        const Face& f = faces[i];
        keys[3 * size_t(i)] = pack(f.a, f.b, packing);
        keys[3 * size_t(i) + 1] = pack(f.b, f.c, packing);
        keys[3 * size_t(i) + 2] = pack(f.c, f.a, packing);
    }
    if (!keys.empty()) radix_sort(keys, scratch, packing.total_bits);
    scratch = std::vector<uint64_t>();

    uint32_t count = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i + 1 == keys.size() || keys[i + 1] != keys[i]) ++count;
    }

    // obtain_object_block shows "Memory fail." itself.
    Edge* table = static_cast<Edge*>(obtain_object_block(edges_block_bytes(face_count), feedback));
    if (!table) return fail(object, feedback, false);
    uint32_t written = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i + 1 == keys.size() || keys[i + 1] != keys[i]) table[written++] = unpack(keys[i], packing);
    }
    release_object_block(object.edges);
    object.edges = table;
    feedback.clear();
    return count;
}
