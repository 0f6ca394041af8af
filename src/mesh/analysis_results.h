// The results of the mesh analyses, kept beside the object they describe while their
// controls are on.
#pragma once

#include <cstdint>

// They describe the mesh as it was when they were computed: chunk_ids holds
// chunk_ids_count entries (the face_count of that moment) and collided_edge_bits
// collided_edge_bits_count bits (the edge_count of that moment). A face or edge beyond
// those counts has no chunk number or collision bit, however the mesh has grown since.
// The blocks come from the object storage.
struct AnalysisResults {
    uint16_t* chunk_ids = nullptr;
    uint32_t chunk_ids_count = 0;
    uint32_t chunk_count = 0;  // number of components
    uint8_t* collided_edge_bits = nullptr;
    uint32_t collided_edge_bits_count = 0;
    uint32_t collided_edge_count = 0;  // number of set bits
};

// Release chunk_ids (chunk_count 0) / collided_edge_bits (collided_edge_count 0).
void release_chunk_ids(AnalysisResults& results);
void release_collided_edge_bits(AnalysisResults& results);
