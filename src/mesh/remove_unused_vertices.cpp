// Unused-vertex removal in one pass over the faces: mark the named vertices, give each
// kept vertex its rank, rewrite the indices and move the kept positions down. Ranks grow
// with the old index, so this is the renumbering of a search per vertex.
#include "mesh/repair.h"
#include "mesh/work_block.h"

uint32_t remove_unused_vertices(Face* faces, Float3* vertices, uint32_t face_count, uint32_t vertex_count,
                                const Feedback& feedback) {
    feedback.status("Remove unused vertices ..");
    WorkBlock<uint32_t> rank(vertex_count, feedback);
    if (!rank) {
        feedback.clear();
        return vertex_count;
    }
    constexpr uint32_t UNUSED = 0xFFFFFFFFu;
    for (uint32_t v = 0; v < vertex_count; ++v) rank[v] = UNUSED;
    uint32_t* indices = reinterpret_cast<uint32_t*>(faces);
    const uint64_t index_count = 3ull * face_count;
    for (uint64_t i = 0; i < index_count; ++i)
        if (indices[i] < vertex_count) rank[indices[i]] = 0;

    uint32_t kept = 0;
    for (uint32_t v = 0; v < vertex_count; ++v) {
        if (rank[v] == UNUSED) continue;
        rank[v] = kept;
        vertices[kept++] = vertices[v];
    }
    for (uint64_t i = 0; i < index_count; ++i)
        if (indices[i] < vertex_count) indices[i] = rank[indices[i]];
    feedback.clear();
    return kept;
}
