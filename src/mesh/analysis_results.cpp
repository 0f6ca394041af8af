/*
 * Gives an analysis block back to the object storage and zeroes the counts that describe it.
 */
#include "mesh/analysis_results.h"

#include "services/object_blocks.h"

void release_chunk_ids(AnalysisResults& results) {
    release_object_block(results.chunk_ids);
    results.chunk_ids = nullptr;
    results.chunk_ids_count = 0;
    results.chunk_count = 0;
}

void release_collided_edge_bits(AnalysisResults& results) {
    release_object_block(results.collided_edge_bits);
    // Nulled so that a second call can't release the same block again.
    results.collided_edge_bits = nullptr;
    results.collided_edge_bits_count = 0;
    results.collided_edge_count = 0;
}
