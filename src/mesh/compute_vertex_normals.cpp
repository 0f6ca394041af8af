// Vertex normals as the normalized sum of the unit normals of the faces that name the
// vertex, one term per occurrence, summed in face-array order.
//
// Instead of scanning the whole index array once per vertex, one pass over the faces adds
// each face normal into the running sums of the part's vertices. Each sum still receives
// its terms in array order, so the bits are those of the per-vertex scan.
#include <emmintrin.h>

#include "geometry/float3_lanes.h"
#include "geometry/vector_math.h"
#include "mesh/normals.h"

namespace {

bool has_face_terms(const MeshObject& object) { return object.faces && object.face_normals; }

// v in [begin, end) with one unsigned compare.
bool in_part(uint32_t v, const PartRange& range) { return v - range.begin < range.end - range.begin; }

void normalize_sums(MeshObject& object, const PartRange& range) {
    for (uint32_t v = range.begin; v < range.end; ++v) normalize(object.vertex_normals[v]);
}

}  // namespace

void compute_vertex_normals(MeshObject& object, int part) {
    if (!object.vertex_normals) return;
    PartRange range = part_range(object.vertex_count, part);
    Float3* sums = object.vertex_normals;
    for (uint32_t v = range.begin; v < range.end; ++v) sums[v] = {0.0f, 0.0f, 0.0f};
    if (range.begin == range.end || !has_face_terms(object)) return;
    for (uint32_t i = 0; i < object.face_count; ++i) {
        const Face& f = object.faces[i];
        bool in_a = in_part(f.a, range), in_b = in_part(f.b, range), in_c = in_part(f.c, range);
        if (!(in_a | in_b | in_c)) continue;
        __m128 n = load_float3(object.face_normals[i]);
        if (in_a) store_float3(sums[f.a], _mm_add_ps(load_float3(sums[f.a]), n));
        if (in_b) store_float3(sums[f.b], _mm_add_ps(load_float3(sums[f.b]), n));
        if (in_c) store_float3(sums[f.c], _mm_add_ps(load_float3(sums[f.c]), n));
    }
    normalize_sums(object, range);
}

void compute_vertex_normals_plain(MeshObject& object, int part) {
    if (!object.vertex_normals) return;
    PartRange range = part_range(object.vertex_count, part);
    Float3* sums = object.vertex_normals;
    for (uint32_t v = range.begin; v < range.end; ++v) sums[v] = {0.0f, 0.0f, 0.0f};
    if (range.begin == range.end || !has_face_terms(object)) return;
    for (uint32_t i = 0; i < object.face_count; ++i) {
        const Float3& n = object.face_normals[i];
        const uint32_t corners[3] = {object.faces[i].a, object.faces[i].b, object.faces[i].c};
        for (uint32_t v : corners) {
            if (!in_part(v, range)) continue;
            sums[v] = {sums[v].x + n.x, sums[v].y + n.y, sums[v].z + n.z};
        }
    }
    normalize_sums(object, range);
}
