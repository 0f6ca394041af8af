// A 64-bit fingerprint of a mesh's geometry: its counts, the bits of every vertex and
// the indices of every face. Two meshes with the same fingerprint hold the same geometry
// but for a chance of about 2^-64; the derived arrays (edges, normals, view copies) and
// the analysis results do not count.
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"

// Reads vertex_count vertices and face_count faces; a missing array counts as empty. One
// pass over the bytes, about 20 ms for a million faces.
uint64_t geometry_fingerprint(const MeshObject& object);
