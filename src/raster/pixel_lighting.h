// Per-pixel pieces shared by the lit fillers, over the lane type of float_lanes.h: the
// light records in transposed form, the renormalized normal, the three light cosines in
// one register, and the bilinear texel fetch.
#pragma once

#include <cstdint>

#include "maps/maps.h"
#include "raster/float_fillers.h"
#include "raster/float_lanes.h"

// The three light_shading_table records, loaded once per triangle. The directions are
// transposed so that one pass gives all three cosines: dir_x = (L0.x, L1.x, L2.x, 0).
template <class V>
struct ShadingLights {
    V dir_x, dir_y, dir_z;
    V diffuse_half[3], ambient_half[3], specular[3];
};

template <class V>
inline ShadingLights<V> load_shading_lights(const LightShadingRecord lights[3]) {
    ShadingLights<V> s;
    s.dir_x = lanes_set<V>(lights[0].direction[0], lights[1].direction[0],
                           lights[2].direction[0], 0.0f);
    s.dir_y = lanes_set<V>(lights[0].direction[1], lights[1].direction[1],
                           lights[2].direction[1], 0.0f);
    s.dir_z = lanes_set<V>(lights[0].direction[2], lights[1].direction[2],
                           lights[2].direction[2], 0.0f);
    for (int i = 0; i < 3; ++i) {
        s.diffuse_half[i] = lanes_load<V>(lights[i].diffuse_half);
        s.ambient_half[i] = lanes_load<V>(lights[i].ambient_half);
        s.specular[i] = lanes_load<V>(lights[i].specular);
    }
    return s;
}

// n scaled by the reciprocal square root of its squared length (all four lanes; lane 3 is
// 0). A zero normal stays zero.
template <class V>
inline V unit_normal(V n) {
    return n * lanes_rsqrt(lanes_sum(n * n));
}

// (d0, d1, d2, 0): d_i = (L_i.x n.x + L_i.y n.y) + L_i.z n.z, not clamped.
template <class V>
inline V light_cosines(const ShadingLights<V>& lights, V n) {
    return (lanes_broadcast<0>(n) * lights.dir_x + lanes_broadcast<1>(n) * lights.dir_y) +
           lanes_broadcast<2>(n) * lights.dir_z;
}

// Lane i of a vector spread over all four lanes, for a run-time light index 0..2.
template <class V>
inline V lane_of(V a, int i) {
    return i == 0 ? lanes_broadcast<0>(a) : (i == 1 ? lanes_broadcast<1>(a) : lanes_broadcast<2>(a));
}

// Within LAYER_TOLERANCE: the stored depth belongs to the same surface as z.
inline bool same_layer(float z, float stored) {
    return z - LAYER_TOLERANCE < stored && stored <= z + LAYER_TOLERANCE;
}

// The bilinear texel at (u, v) = lanes 1 and 2 of q, each clamped to 0 .. BILINEAR_LIMIT
// (the lower clamp keeps a coordinate that strays below 0 inside the map), as four
// floats, bytes 0..3 of the mixed texels.
template <class V>
inline V bilinear_texel(V q, const uint32_t* map) {
    V c = lanes_min(lanes_max(q, lanes_splat<V>(0.0f)), lanes_splat<V>(BILINEAR_LIMIT));
    int32_t whole[4];
    lanes_truncate(c, whole);
    const float fu = lanes_get<1>(c) - static_cast<float>(whole[1]);
    const float fv = lanes_get<2>(c) - static_cast<float>(whole[2]);
    const uint32_t* t = map + whole[2] * MAP_SIZE + whole[1];
    const float gu = 1.0f - fu, gv = 1.0f - fv;
    return ((lanes_from_bytes<V>(t[0]) * lanes_splat<V>(gu * gv) +
             lanes_from_bytes<V>(t[1]) * lanes_splat<V>(fu * gv)) +
            lanes_from_bytes<V>(t[MAP_SIZE]) * lanes_splat<V>(gu * fv)) +
           lanes_from_bytes<V>(t[MAP_SIZE + 1]) * lanes_splat<V>(fu * fv);
}
