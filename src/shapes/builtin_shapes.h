// The two small built-in shapes of control "cur object".
#pragma once

#include "mesh/mesh_object.h"

constexpr uint32_t HEART_VERTEX_COUNT = 76;
constexpr uint32_t HEART_FACE_COUNT = 112;

// Write the shape into the object's existing vertices and faces blocks (the smallest
// blocks hold them) and set the counts. Do nothing when a block is missing.
void build_heart_shape(MeshObject& object);
void build_tetrahedron(MeshObject& object);
