// Per-pixel pieces shared by the lit fillers, over the lane type of float_lanes.h: the
// light records in transposed form, the renormalized normal, the three light cosines in
// one register, and the bilinear texel fetch.
#pragma once

#include <cstdint>

#include "maps/maps.h"
#include "raster/float_fillers.h"
#include "raster/float_lanes.h"
#include "raster/pixel_group.h"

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
    s.dir_x = lanes_set<V>(lights[0].direction[0], lights[1].direction[0], lights[2].direction[0], 0.0f);
    s.dir_y = lanes_set<V>(lights[0].direction[1], lights[1].direction[1], lights[2].direction[1], 0.0f);
    s.dir_z = lanes_set<V>(lights[0].direction[2], lights[1].direction[2], lights[2].direction[2], 0.0f);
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

// ---- the same pieces over pixel groups (pixel_group.h): one lane per pixel ----

// The light records as group constants: for light l its direction and, per channel k, its
// diffuse_half, ambient_half and specular.
template <class T>
struct GroupLights {
    T dir_x[3], dir_y[3], dir_z[3];
    T diffuse_half[3][3], ambient_half[3][3], specular[3][3];
};

template <class T>
inline GroupLights<T> load_group_lights(const LightShadingRecord lights[3]) {
    GroupLights<T> g;
    for (int l = 0; l < 3; ++l) {
        g.dir_x[l] = group_splat<T>(lights[l].direction[0]);
        g.dir_y[l] = group_splat<T>(lights[l].direction[1]);
        g.dir_z[l] = group_splat<T>(lights[l].direction[2]);
        for (int k = 0; k < 3; ++k) {
            g.diffuse_half[l][k] = group_splat<T>(lights[l].diffuse_half[k]);
            g.ambient_half[l][k] = group_splat<T>(lights[l].ambient_half[k]);
            g.specular[l][k] = group_splat<T>(lights[l].specular[k]);
        }
    }
    return g;
}

// The renormalized normal of each pixel.
template <class T>
struct GroupNormal {
    T x, y, z;
};
template <class T>
inline GroupNormal<T> group_unit_normal(const GroupAttributes<T>& a) {
    const T r = lanes_rsqrt((a.nx * a.nx + a.ny * a.ny) + a.nz * a.nz);
    return GroupNormal<T>{a.nx * r, a.ny * r, a.nz * r};
}

// d = (L.x n.x + L.y n.y) + L.z n.z for light l, not clamped.
template <class T>
inline T group_cosine(const GroupLights<T>& lights, int l, const GroupNormal<T>& n) {
    return (lights.dir_x[l] * n.x + lights.dir_y[l] * n.y) + lights.dir_z[l] * n.z;
}

// The three-light loop of the lit fillers: for l = 0, 1, 2 in order, d = group_cosine of
// light l; terms(l, d, v) writes the light's value v[k] for channels k = 0..2, and each
// channel keeps acc[k] = max(v[k], acc[k]) (that operand order, as the NaN rule of the
// processor's max depends on it).
template <class T, class Terms>
inline void max_over_lights(const GroupLights<T>& lights, const GroupNormal<T>& n, T acc[3], Terms&& terms) {
    for (int l = 0; l < 3; ++l) {
        T v[3];
        terms(l, group_cosine(lights, l, n), v);
        for (int k = 0; k < 3; ++k) acc[k] = lanes_max(v[k], acc[k]);
    }
}

// The bilinear texel of each pixel, channels 0..2, coordinates clamped to 0 .. 510.
template <class T>
inline void group_bilinear_texel(const GroupAttributes<T>& a, const uint32_t* map, T out[3]) {
    const T zero = group_splat<T>(0.0f), top = group_splat<T>(BILINEAR_LIMIT);
    const T one = group_splat<T>(1.0f);
    const T u = lanes_min(lanes_max(a.u, zero), top);
    const T v = lanes_min(lanes_max(a.v, zero), top);
    const auto iu = group_truncate(u);
    const auto iv = group_truncate(v);
    const T fu = u - group_to_float(iu), fv = v - group_to_float(iv);
    const T gu = one - fu, gv = one - fv;
    const T w00 = gu * gv, w10 = fu * gv, w01 = gu * fv, w11 = fu * fv;
    const auto index = group_texel_index(iv, iu);
    decltype(group_gather(map, index, 0)) t00, t10, t01, t11;
    group_gather_pair(map, index, 0, t00, t10);
    group_gather_pair(map, index, MAP_SIZE, t01, t11);
    for (int k = 0; k < 3; ++k)
        out[k] = ((group_byte(t00, k) * w00 + group_byte(t10, k) * w10) + group_byte(t01, k) * w01) +
                 group_byte(t11, k) * w11;
}

// Within LAYER_TOLERANCE, lane by lane.
template <class T>
inline auto group_same_layer(T z, T stored) {
    return mask_and(lanes_less(z - group_splat<T>(LAYER_TOLERANCE), stored),
                    lanes_less_equal(stored, z + group_splat<T>(LAYER_TOLERANCE)));
}
