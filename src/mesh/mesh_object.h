// The current object: one triangle mesh in flat arrays with element counts.
//
// Every array is a block from services/object_blocks (zero-filled, page-aligned) with slack
// after its last element, so vector code may load 16 bytes at the last Float3 or Face.
// A missing block (after "Memory fail.") is nullptr and its count is treated as 0 by the
// storage code; passes never write into a missing array.
#pragma once

#include <cstdint>

#include "geometry/mesh_elements.h"

struct MeshObject {
    uint32_t vertex_count = 0;
    uint32_t face_count = 0;
    uint32_t edge_count = 0;

    Float3* vertices = nullptr;
    Face* faces = nullptr;
    Edge* edges = nullptr;
    Float3* face_normals = nullptr;
    Float3* view_face_normals = nullptr;
    Float3* vertex_normals = nullptr;
    Float3* view_vertex_normals = nullptr;
    Float3* view_vertices = nullptr;
    TexCoord* tex_coords = nullptr;

    // The last merged_vertex_count vertices belong to an object merged into the first.
    uint32_t merged_vertex_count = 0;

    // The way back to the file's units. After a merge they are the first object's: the
    // merged part was fitted to the unit box on its own and its file's units are gone.
    FileUnits file_units;
};

// Block sizes in bytes for the current counts (the slack is part of the contract).
inline uint64_t vertices_block_bytes(uint64_t v) { return 12 * v + 20; }
inline uint64_t faces_block_bytes(uint64_t f) { return 12 * f + 65536; }
inline uint64_t edges_block_bytes(uint64_t f) { return 24 * f + 65536; }
inline uint64_t face_vectors_block_bytes(uint64_t f) { return 12 * f + 65536; }
inline uint64_t vertex_vectors_block_bytes(uint64_t v) { return 12 * v + 65536; }
inline uint64_t tex_coords_block_bytes(uint64_t v) { return 4 * v + 20; }
