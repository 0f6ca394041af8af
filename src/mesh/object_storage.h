// The object's arrays as a set of blocks.
#pragma once

#include "mesh/mesh_object.h"
#include "services/feedback.h"
#include "services/object_blocks.h"

// derived_only false: obtains every array for the current counts, geometry first (the
// caller released the previous ones). derived_only true: releases the derived arrays and
// obtains them anew. A block that can't be obtained shows "Memory fail."; the others are
// still obtained, and then every block is released and the counts set to 0, so an object
// with counts always has all its arrays.
void allocate_object_arrays(MeshObject& object, bool derived_only, const Feedback& feedback);
// Releases vertices and faces unless keep_geometry, then every derived array.
void release_object_arrays(MeshObject& object, bool keep_geometry);
// True when every array the counts need is present.
bool object_arrays_complete(const MeshObject& object);
