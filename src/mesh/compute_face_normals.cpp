// Unit face normals along (b - a) x (c - b).
#include <emmintrin.h>

#include "geometry/float3_lanes.h"
#include "geometry/vector_math.h"
#include "mesh/normals.h"

namespace {

bool face_in_range(const Face& f, uint32_t vertex_count) {
    return f.a < vertex_count && f.b < vertex_count && f.c < vertex_count;
}

// Vertices are not tested here, since both callers turn a null vertex array into a count of zero.
// A null face array passes only with a face count of zero.
bool has_face_normal_arrays(const MeshObject& object) {
    return object.face_normals && (object.face_count == 0 || object.faces);
}

}  // namespace

void compute_face_normals(MeshObject& object, int part) {
    if (!has_face_normal_arrays(object)) return;
    PartRange range = part_range(object.face_count, part);
    const Float3* vertices = object.vertices;
    // With a count of zero every index fails face_in_range, so a null vertex array is never read
    // and the range gets zero normals.
    uint32_t vertex_count = vertices ? object.vertex_count : 0;
    for (uint32_t i = range.begin; i < range.end; ++i) {
        const Face& f = object.faces[i];
        Float3& out = object.face_normals[i];
        if (!face_in_range(f, vertex_count)) {
            // Written rather than skipped, so no stale normal stays in the array.
            out = {0.0f, 0.0f, 0.0f};
            continue;
        }
        __m128 a = load_float3(vertices[f.a]);
        __m128 b = load_float3(vertices[f.b]);
        __m128 c = load_float3(vertices[f.c]);
        // For a = (0,0,0), b = (1,0,0), c = (0,1,0) the sides are (1,0,0) and (-1,1,0), giving
        // (0,0,1).
        store_float3(out, cross_lanes(_mm_sub_ps(b, a), _mm_sub_ps(c, b)));
        normalize(out);
    }
}

void compute_face_normals_plain(MeshObject& object, int part) {
    if (!has_face_normal_arrays(object)) return;
    PartRange range = part_range(object.face_count, part);
    const Float3* vertices = object.vertices;
    uint32_t vertex_count = vertices ? object.vertex_count : 0;
    for (uint32_t i = range.begin; i < range.end; ++i) {
        const Face& f = object.faces[i];
        Float3& out = object.face_normals[i];
        if (!face_in_range(f, vertex_count)) {
            out = {0.0f, 0.0f, 0.0f};
            continue;
        }
        // Both sides run opposite to those in compute_face_normals; the two sign changes cancel in
        // the cross product, so reversing just one would flip the normal.
        Float3 d1 = vec_sub(vertices[f.a], vertices[f.b]);
        Float3 d2 = vec_sub(vertices[f.b], vertices[f.c]);
        out = cross(d1, d2);
        normalize(out);
    }
}
