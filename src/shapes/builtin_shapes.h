// The two small built-in shapes of control "cur object", and the rebuild of the current
// object that control chooses.
#pragma once

#include "mesh/mesh_object.h"

struct App;

constexpr uint32_t HEART_VERTEX_COUNT = 76;
constexpr uint32_t HEART_FACE_COUNT = 112;

// Write the shape into the object's existing vertices and faces blocks (the smallest
// blocks hold them) and set the counts. Do nothing when a block is missing.
void build_heart_shape(MeshObject& object);
void build_tetrahedron(MeshObject& object);

// By the value of "cur object": the kept file read again (fresh blocks for its counts),
// the emblem or the tetrahedron; then preparation with a new edge table.
void rebuild_current_object(App& app);
