// Displacement: every vertex moves along its normal by the brightness of its texel.
#include <algorithm>

#include "geometry/vector_math.h"
#include "mesh/repair.h"

namespace {

// Shifts vertex positions in place, reading one colour per vertex from a 512 by 512 map stored row
// by row. Normals and texture coordinates must be filled beforehand and are left as they were, so
// they still describe the shape before the move.
constexpr uint32_t MAP_SIDE = 512;

}  // namespace

uint32_t displace_vertices(MeshObject& object, const uint32_t* texture_map, uint32_t transparent_colour,
                           int32_t divisor, bool facing_only, const Feedback& feedback) {
    feedback.status("Making displacement ..");
    if (!object.vertices || !object.vertex_normals || !object.tex_coords || !texture_map || divisor <= 0 ||
        (facing_only && !object.view_vertex_normals)) {
        feedback.clear();
        return 0;
    }
    uint32_t moved = 0;
    const float s = approx_reciprocal(float(divisor));
    for (uint32_t i = 0; i < object.vertex_count; ++i) {
        // Planar coordinates reach 512 on the faces of the unit box: they read texel 511.
        const uint32_t u = std::min<uint32_t>(uint16_t(object.tex_coords[i].u), MAP_SIDE - 1);
        // The cast turns a negative coordinate into a large one, so -1 becomes 65535 and clamps to
        // 511.
        const uint32_t v = std::min<uint32_t>(uint16_t(object.tex_coords[i].v), MAP_SIDE - 1);
        const uint32_t colour = texture_map[v * MAP_SIDE + u] & 0xFFFFFFu;
        if (colour == transparent_colour) continue;
        // Written as a negated test so that a NaN z is skipped too.
        if (facing_only && !(object.view_vertex_normals[i].z < 0.0f)) continue;
        // Runs from 0 to 765; with divisor 255, white moves a vertex by about three normals.
        const uint32_t sum = (colour & 0xFF) + (colour >> 8 & 0xFF) + (colour >> 16);
        const float amount = float(sum) * s;
        const Float3& n = object.vertex_normals[i];
        Float3& p = object.vertices[i];
        const Float3 before = p;
        p.x += n.x * amount;
        p.y += n.y * amount;
        p.z += n.z * amount;
        moved += p.x != before.x || p.y != before.y || p.z != before.z;
    }
    feedback.clear();
    return moved;
}
