// Connected components of the faces by union-find.
//
// Two faces join when they share one or two vertex indices. At one vertex all its faces
// are therefore one component, unless every face there has the same three indices (then
// none of them joins another through this vertex): the faces of two different index sets
// at a vertex join directly, and two faces of one set join through a face of the other.
// So a first pass records, per vertex, its first face and whether a face of another set
// meets it; a second pass joins every face to the first face of each such vertex. The
// numbers then follow the lowest face index of each component, as a search from face 0,
// then from the lowest face not yet reached, would give them.
#include <algorithm>

#include "mesh/analysis.h"
#include "mesh/object_storage.h"
#include "mesh/work_block.h"

namespace {

constexpr uint32_t NONE = 0xFFFFFFFFu;

// The index set of a face with three distinct corners, sorted; a face that names a vertex
// twice has no set shared with any other face (it shares at most two indices with any).
struct IndexSet {
    uint32_t v[3];
    bool distinct;
};

IndexSet index_set(const Face& f) {
    IndexSet s{{f.a, f.b, f.c}, f.a != f.b && f.b != f.c && f.a != f.c};
    std::sort(s.v, s.v + 3);
    return s;
}

bool same_set(const Face& f, const Face& g) {
    const IndexSet s = index_set(f), t = index_set(g);
    return s.distinct && t.distinct && s.v[0] == t.v[0] && s.v[1] == t.v[1] && s.v[2] == t.v[2];
}

uint32_t find_root(uint32_t* parent, uint32_t x) {
    while (parent[x] != x) {
        parent[x] = parent[parent[x]];  // path halving
        x = parent[x];
    }
    return x;
}

void join(uint32_t* parent, uint32_t x, uint32_t y) {
    x = find_root(parent, x);
    y = find_root(parent, y);
    // The lower face becomes the root, so each root is its component's lowest face.
    if (x < y)
        parent[y] = x;
    else if (y < x)
        parent[x] = y;
}

}  // namespace

bool find_chunk_roots(const MeshObject& object, uint32_t* root, uint32_t& chunk_count,
                      const Feedback& feedback) {
    const uint32_t face_count = object.faces ? object.face_count : 0;
    const uint32_t vertex_count = object.vertex_count;
    // One block for the work arrays, so that a failure is one message: the first face of
    // every vertex and a flag per vertex. The parents of the faces live in `root`.
    WorkBlock<uint8_t> work(5 * uint64_t(vertex_count), feedback);
    if (!work) return false;
    uint32_t* first_face = reinterpret_cast<uint32_t*>(work.data());
    uint8_t* mixed = work.data() + 4 * uint64_t(vertex_count);
    uint32_t* parent = root;

    // Three walks over the faces; a stop asked for in any of them ends the search.
    feedback.progress_begin(3 * uint64_t(face_count));
    auto stopped = [&](uint32_t f) {
        return f % PROGRESS_STRIDE == PROGRESS_STRIDE - 1 && !feedback.progress_step(PROGRESS_STRIDE);
    };
    std::fill(first_face, first_face + vertex_count, NONE);
    for (uint32_t f = 0; f < face_count; ++f) {
        if (stopped(f)) return false;
        parent[f] = f;
        const Face& face = object.faces[f];
        for (uint32_t v : {face.a, face.b, face.c}) {
            if (v >= vertex_count) continue;
            if (first_face[v] == NONE)
                first_face[v] = f;
            else if (!mixed[v] && !same_set(object.faces[first_face[v]], face))
                mixed[v] = 1;
        }
    }
    for (uint32_t f = 0; f < face_count; ++f) {
        if (stopped(f)) return false;
        const Face& face = object.faces[f];
        for (uint32_t v : {face.a, face.b, face.c}) {
            if (v < vertex_count && mixed[v]) join(parent, f, first_face[v]);
        }
    }
    // Each root is the lowest face of its component.
    uint32_t counter = 0;
    for (uint32_t f = 0; f < face_count; ++f) {
        if (stopped(f)) return false;
        root[f] = find_root(parent, f);
        if (root[f] == f) ++counter;
    }
    chunk_count = counter;
    return true;
}

bool find_chunks(const MeshObject& object, AnalysisResults& results, const Feedback& feedback) {
    feedback.status("Chunks detecting ..");
    const uint32_t face_count = object.faces ? object.face_count : 0;
    WorkBlock<uint32_t> root(face_count, feedback);
    uint16_t* ids = nullptr;
    if (root) ids = static_cast<uint16_t*>(obtain_object_block(2 * uint64_t(face_count) + 64, feedback));
    uint32_t counter = 0;
    if (!ids || !find_chunk_roots(object, root.data(), counter, feedback)) {
        release_object_block(ids);
        feedback.clear();
        return false;
    }
    // A root is numbered before any other face of its component, which then takes the
    // root's stored number.
    uint32_t number = 0;
    for (uint32_t f = 0; f < face_count; ++f) ids[f] = root[f] == f ? uint16_t(++number) : ids[root[f]];

    release_object_block(results.chunk_ids);
    results.chunk_ids = ids;
    results.chunk_ids_count = face_count;
    results.chunk_count = counter;
    feedback.clear();
    return true;
}
