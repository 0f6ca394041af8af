// The edge table by a counting sort on the lower index.
//
// Each side (a, b), (b, c), (c, a) is oriented to lo <= hi and its hi is placed into the
// bucket of its lo (a counting sort by lo); each bucket is then sorted by hi and written
// out without repeats. The buckets are visited in lo order, so the table is in (lo, hi)
// order, the order that sorting the entries by lo and then by hi gives. While every index
// is below 2^31 the signed compares of that order are the unsigned ones used here.
//
// An object whose indices do not fit that scheme (an index at or above 2^31, or one far
// beyond the vertex and side counts, which a sound object never has) is sorted instead as
// 64-bit keys with the sign bits flipped, so that the unsigned key order is the signed
// (lo, hi) order.
#include "mesh/build_edges.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "mesh/object_storage.h"

namespace {

constexpr uint32_t SIGN_BIT = 0x80000000u;
constexpr uint32_t SMALL_BUCKET = 16;  // insertion sort up to here, std::sort above

// The two indices of a side, lo <= hi.
inline void orient(uint32_t& p, uint32_t& q) {
    if (p >= q) std::swap(p, q);
}

template <typename Visit>
void for_each_side(const Face* faces, uint32_t face_count, Visit visit) {
    for (uint32_t i = 0; i < face_count; ++i) {
        const Face& f = faces[i];
        uint32_t a = f.a, b = f.b, c = f.c;
        uint32_t p = a, q = b;
        orient(p, q);
        visit(p, q);
        p = b, q = c;
        orient(p, q);
        visit(p, q);
        p = c, q = a;
        orient(p, q);
        visit(p, q);
    }
}

void sort_bucket(uint32_t* first, uint32_t* last) {
    if (last - first > SMALL_BUCKET) {
        std::sort(first, last);
        return;
    }
    for (uint32_t* i = first + 1; i < last; ++i) {
        uint32_t x = *i;
        uint32_t* j = i;
        for (; j > first && j[-1] > x; --j) *j = j[-1];
        *j = x;
    }
}

// The table of lo-buckets: hi values sorted within each bucket; bucket v spans
// his[start[v] .. start[v + 1]).
struct Buckets {
    std::vector<uint32_t> start;
    std::vector<uint32_t> his;
};

void fill_buckets(const Face* faces, uint32_t face_count, uint32_t largest, Buckets& out) {
    out.start.assign(size_t(largest) + 2, 0);
    out.his.resize(size_t(3) * face_count);
    uint32_t* start = out.start.data();
    for_each_side(faces, face_count, [start](uint32_t lo, uint32_t) { ++start[lo + 1]; });
    for (size_t v = 1; v < out.start.size(); ++v) start[v] += start[v - 1];
    std::vector<uint32_t> next(out.start.begin(), out.start.end() - 1);
    uint32_t* his = out.his.data();
    uint32_t* position = next.data();
    for_each_side(faces, face_count, [his, position](uint32_t lo, uint32_t hi) { his[position[lo]++] = hi; });
    for (size_t v = 0; v + 1 < out.start.size(); ++v) sort_bucket(his + start[v], his + start[v + 1]);
}

uint32_t write_buckets(const Buckets& buckets, Edge* table) {
    uint32_t count = 0;
    for (size_t lo = 0; lo + 1 < buckets.start.size(); ++lo) {
        uint32_t end = buckets.start[lo + 1];
        for (uint32_t i = buckets.start[lo]; i < end; ++i) {
            uint32_t hi = buckets.his[i];
            if (i + 1 == end || buckets.his[i + 1] != hi) table[count++] = {uint32_t(lo), hi};
        }
    }
    return count;
}

void fill_keys(const Face* faces, uint32_t face_count, std::vector<uint64_t>& keys) {
    keys.reserve(size_t(3) * face_count);
    for_each_side(faces, face_count, [&keys](uint32_t lo, uint32_t hi) {
        keys.push_back((uint64_t(lo ^ SIGN_BIT) << 32) | (hi ^ SIGN_BIT));
    });
    std::sort(keys.begin(), keys.end());
}

uint32_t write_keys(const std::vector<uint64_t>& keys, Edge* table) {
    uint32_t count = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i + 1 == keys.size() || keys[i + 1] != keys[i]) {
            table[count++] = {uint32_t(keys[i] >> 32) ^ SIGN_BIT, uint32_t(keys[i]) ^ SIGN_BIT};
        }
    }
    return count;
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
    const Face* faces = object.faces;
    uint32_t face_count = faces ? object.face_count : 0;
    // Bucket offsets and the returned count are 32-bit.
    if (uint64_t(3) * face_count > UINT32_MAX) return fail(object, feedback, true);

    uint32_t largest = 0;
    for (uint32_t i = 0; i < face_count; ++i) {
        largest = std::max({largest, faces[i].a, faces[i].b, faces[i].c});
    }
    uint64_t bucket_limit = std::max<uint64_t>(object.vertex_count, uint64_t(3) * face_count);
    bool by_buckets = face_count == 0 || (largest < SIGN_BIT && largest <= bucket_limit);

    Buckets buckets;
    std::vector<uint64_t> keys;
    try {
        if (by_buckets) {
            if (face_count > 0) fill_buckets(faces, face_count, largest, buckets);
        } else {
            fill_keys(faces, face_count, keys);
        }
    } catch (const std::bad_alloc&) {
        return fail(object, feedback, true);
    }

    // obtain_object_block shows "Memory fail." itself.
    Edge* table = static_cast<Edge*>(obtain_object_block(edges_block_bytes(face_count), feedback));
    if (!table) return fail(object, feedback, false);
    uint32_t count = by_buckets ? write_buckets(buckets, table) : write_keys(keys, table);
    release_object_block(object.edges);
    object.edges = table;
    feedback.clear();
    return count;
}
