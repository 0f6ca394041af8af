// The edge table: every distinct side of every face once, sorted.
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"
#include "services/feedback.h"

// Rebuilds object.edges from object.faces: the sides (a, b), (b, c), (c, a) of every face,
// each oriented so that lo <= hi (a side naming one vertex twice gives lo == hi), sorted by
// lo and then hi as signed 32-bit integers, each distinct pair once. The table goes into a
// new block of edges_block_bytes(face_count) bytes; the old block is released. Returns the
// number of entries, which the caller stores in edge_count (at most 3 * face_count).
//
// Shows "Calculating edges .." before the work and clears the status line after it.
// No faces (or no face array): an empty table in a fresh block, 0. When memory can't be
// had, "Memory fail." is shown, the old (now stale) block is released too, edges is
// nullptr and 0 is returned, so the object never holds a table of other faces.
//
// Work: a counting sort by lo and a sort of each vertex's sides by hi, the same table as
// sorting all entries by lo and then by hi. Extra memory: 4 bytes per side and 8 per
// vertex, released before returning.
uint32_t build_edges(MeshObject& object, const Feedback& feedback);
