// Dropping the results of the mesh analyses when the object they describe is replaced.
#pragma once

struct App;

// Releases chunk_ids / collided_edge_bits and switches "Srch Chunk" / "Ma Coll Ed" off,
// each only while its control is on; when it switched one off, the panel is redrawn.
void release_analysis_results(App& app);
