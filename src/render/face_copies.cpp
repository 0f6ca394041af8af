/*
 * Recognises repeated faces by hashing their inputs to a slot of a fixed table and comparing them
 * in full with what the slot holds. The hash only chooses where to look, so a collision can miss a
 * copy but not report a false one. On a miss the newcomer replaces the holder. Face tables store
 * indices read back through the object, so its arrays must not change while one is in use.
 */
#include "render/face_copies.h"

#include <cstring>

namespace {

// FNV-1a over 32-bit words.
inline uint32_t mix(uint32_t h, uint32_t word) { return (h ^ word) * 16777619u; }

inline uint32_t bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

inline uint32_t hash_float3(uint32_t h, const Float3& v) {
    return mix(mix(mix(h, bits(v.x)), bits(v.y)), bits(v.z));
}

// Compares bits as the hash does: 0.0 and -0.0 differ, while NaNs of equal bits match.
inline bool same_float3(const Float3& p, const Float3& q) { return std::memcmp(&p, &q, sizeof(Float3)) == 0; }

uint32_t vertex_hash(uint32_t h, const MeshObject& object, uint32_t v) {
    h = hash_float3(h, object.view_vertices[v]);
    if (object.view_vertex_normals) h = hash_float3(h, object.view_vertex_normals[v]);
    if (object.tex_coords) {
        const TexCoord t = object.tex_coords[v];
        // The casts stop a negative u from spreading into v's half: -1 becomes 0xFFFF, not
        // 0xFFFFFFFF.
        h = mix(h, uint32_t(uint16_t(t.u)) | uint32_t(uint16_t(t.v)) << 16);
    }
    return h;
}

bool same_vertex(const MeshObject& object, uint32_t v, uint32_t w) {
    if (v == w) return true;
    if (!same_float3(object.view_vertices[v], object.view_vertices[w])) return false;
    if (object.view_vertex_normals &&
        !same_float3(object.view_vertex_normals[v], object.view_vertex_normals[w]))
        return false;
    if (object.tex_coords && (object.tex_coords[v].u != object.tex_coords[w].u ||
                              object.tex_coords[v].v != object.tex_coords[w].v))
        return false;
    return true;
}

}  // namespace

bool face_is_large(const ScreenPoint points[3]) {
    int32_t min_x = points[0].x, max_x = points[0].x, min_y = points[0].y, max_y = points[0].y;
    for (int i = 1; i < 3; ++i) {
        if (points[i].x < min_x) min_x = points[i].x;
        if (points[i].x > max_x) max_x = points[i].x;
        if (points[i].y < min_y) min_y = points[i].y;
        if (points[i].y > max_y) max_y = points[i].y;
    }
    // A box from 0 to 16 both ways gives 256 and is large; a flat one gives 0 however wide. The
    // product is widened because 50000 * 50000 exceeds 32 bits.
    return int64_t(max_x - min_x) * (max_y - min_y) >= LARGE_FACE_PIXELS;
}

bool same_face_inputs(const MeshObject& object, uint32_t f, uint32_t g) {
    const Face& p = object.faces[f];
    const Face& q = object.faces[g];
    // Corners are compared in order, so the same triangle starting at another corner is no copy.
    return same_vertex(object, p.a, q.a) && same_vertex(object, p.b, q.b) && same_vertex(object, p.c, q.c);
}

uint32_t face_copy_slot(const MeshObject& object, uint32_t f) {
    const Face& face = object.faces[f];
    uint32_t h = 2166136261u;
    h = vertex_hash(h, object, face.a);
    h = vertex_hash(h, object, face.b);
    h = vertex_hash(h, object, face.c);
    // The remainder by 512 keeps just the low nine bits, so higher bits are folded in first.
    return (h ^ (h >> 15)) % FaceCopyTable::SLOTS;
}

int find_face_copy(FaceCopyTable& table, const MeshObject& object, uint32_t f, uint32_t value) {
    const uint32_t slot = face_copy_slot(object, f);
    const uint32_t earlier = table.face[slot];
    // The sentinel test must come first, as the comparison uses earlier as a face index. A match
    // leaves the slot alone, so its value is still the earlier face's.
    if (earlier != NO_FACE_COPY && same_face_inputs(object, earlier, f)) return int(slot);
    table.face[slot] = f;
    table.value[slot] = value;
    return -1;
}

bool repeats_points(PointCopyTable& table, const ScreenPoint points[3]) {
    uint32_t h = 2166136261u;
    for (int i = 0; i < 3; ++i)
        h = mix(h, uint32_t(uint16_t(points[i].x)) | uint32_t(uint16_t(points[i].y)) << 16);
    const uint32_t slot = (h ^ (h >> 15)) % PointCopyTable::SLOTS;
    ScreenPoint* kept = table.points[slot];
    // The constructor leaves points unset, so they may be read only once used is true.
    if (table.used[slot]) {
        bool same = true;
        for (int i = 0; i < 3; ++i) same = same && kept[i].x == points[i].x && kept[i].y == points[i].y;
        if (same) return true;
    }
    table.used[slot] = true;
    for (int i = 0; i < 3; ++i) kept[i] = points[i];
    return false;
}
