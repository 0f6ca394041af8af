// The object's arrays are obtained and released as a set, sized from the counts at the
// moment of the call. A block that can't be obtained is reported, and the object is then
// left empty with no blocks at all, so no pass ever writes into a missing array.
#include "mesh/object_storage.h"

namespace {

template <typename T>
void obtain_into(T*& array, uint64_t bytes, const Feedback& feedback) {
    array = static_cast<T*>(obtain_object_block(bytes, feedback));
}

template <typename T>
void release(T*& array) {
    release_object_block(array);
    array = nullptr;
}

}  // namespace

void allocate_object_arrays(MeshObject& object, bool derived_only, const Feedback& feedback) {
    if (derived_only) {
        release_object_arrays(object, true);
    } else {
        obtain_into(object.vertices, vertices_block_bytes(object.vertex_count), feedback);
        obtain_into(object.faces, faces_block_bytes(object.face_count), feedback);
    }
    const uint64_t v = object.vertex_count, f = object.face_count;
    obtain_into(object.edges, edges_block_bytes(f), feedback);
    obtain_into(object.face_normals, face_vectors_block_bytes(f), feedback);
    obtain_into(object.view_face_normals, face_vectors_block_bytes(f), feedback);
    obtain_into(object.vertex_normals, vertex_vectors_block_bytes(v), feedback);
    obtain_into(object.view_vertex_normals, vertex_vectors_block_bytes(v), feedback);
    obtain_into(object.view_vertices, vertex_vectors_block_bytes(v), feedback);
    obtain_into(object.tex_coords, tex_coords_block_bytes(v), feedback);
    object.edge_count = 0;

    // An object whose arrays are not all there is dropped to an empty one without any
    // block: a half-present set would let a later writer that checks only the geometry
    // (a built-in shape written into the existing blocks) give the object counts again
    // while its derived arrays are missing, and the frame would then read them.
    if (!object_arrays_complete(object)) {
        release_object_arrays(object, false);
        object.vertex_count = 0;
        object.face_count = 0;
        object.merged_vertex_count = 0;
    }
}

void release_object_arrays(MeshObject& object, bool keep_geometry) {
    if (!keep_geometry) {
        release(object.vertices);
        release(object.faces);
    }
    release(object.edges);
    release(object.face_normals);
    release(object.view_face_normals);
    release(object.vertex_normals);
    release(object.view_vertex_normals);
    release(object.view_vertices);
    release(object.tex_coords);
    object.edge_count = 0;
}

bool object_arrays_complete(const MeshObject& object) {
    return object.vertices && object.faces && object.edges && object.face_normals &&
           object.view_face_normals && object.vertex_normals && object.view_vertex_normals &&
           object.view_vertices && object.tex_coords;
}
