// Draw model 17: glass. Every surface over a pixel adds its light, so hidden surfaces show
// through; only the front surface (the pre-pass's nearest depth) carries the highlight.
#include <type_traits>

#include "raster/float_fillers.h"
#include "raster/float_triangle_setup.h"
#include "raster/pixel_lighting.h"

namespace {

template <class V>
void glass_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                    const Quadrant& band, int width, uint32_t* frame, const float* zbuffer,
                    const GroupLights<typename GroupOf<V>::type>& light, uint32_t copies) {
    using T = typename GroupOf<V>::type;
    // The four-lane form leaves out work that cannot change a bit; the plain twin does all
    // of it and is the reference the tests compare with.
    constexpr bool skips_dead_lanes = std::is_same<V, Sse4>::value;
    if (face_misses_band(points, band)) return;
    FloatVertex<V> vertices[3];
    load_float_vertices(points, normals, depths, nullptr, vertices);
    // The face stands for `copies` equal faces: their light is added at once.
    auto scaled = [copies](auto c) { return copies == 1 ? c : group_times_saturated(c, copies); };
    shade_float_triangle<V, SlopeForm::divide, RowZero::drawn>(
        vertices, band, width, [&](size_t i, const GroupAttributes<T>& a, int count) {
            prefetch_next_row(zbuffer, i, width, sizeof(float));
            prefetch_next_row(frame, i, width, sizeof(uint32_t));
            const auto front = group_same_layer(a.z, group_load<T>(zbuffer + i, count));
            GroupNormal<T> n = group_unit_normal(a);
            // |n.z|: a normal and its mirror image through the screen plane light alike.
            n.z = lanes_abs(n.z);
            const T zero = group_splat<T>(0.0f), limit = group_splat<T>(255.0f);
            T acc[3] = {zero, zero, zero};
            if (skips_dead_lanes) {
                // Two shortcuts that keep every bit. The largest of the lights clamped to 255
                // is the largest light clamped once: both max and min are exact, a NaN light
                // never replaces the maximum in either order, and the maximum starts at +0
                // and takes a light only when it is strictly larger, so no zero of either
                // sign gets in. And a group with no pixel on the front surface has a +0
                // highlight in every lane: leaving it out changes at most the sign of a
                // zero sum, which never enters the maximum.
                if (!mask_any(front)) {
                    max_over_lights(light, n, acc, [&](int l, T d, T v[3]) {
                        for (int k = 0; k < 3; ++k)
                            v[k] = d * light.diffuse_half[l][k] + light.ambient_half[l][k];
                    });
                } else if (mask_all(front)) {
                    max_over_lights(light, n, acc, [&](int l, T d, T v[3]) {
                        const T d2 = d * d, d4 = d2 * d2, d8 = d4 * d4;
                        for (int k = 0; k < 3; ++k)
                            v[k] = (d * light.diffuse_half[l][k] + d8 * light.specular[l][k]) +
                                   light.ambient_half[l][k];
                    });
                } else {
                    max_over_lights(light, n, acc, [&](int l, T d, T v[3]) {
                        const T d2 = d * d, d4 = d2 * d2, d8 = d4 * d4;
                        for (int k = 0; k < 3; ++k) {
                            const T p = lanes_select(front, d8 * light.specular[l][k], zero);
                            v[k] = (d * light.diffuse_half[l][k] + p) + light.ambient_half[l][k];
                        }
                    });
                }
                for (int k = 0; k < 3; ++k) acc[k] = lanes_min(limit, acc[k]);
            } else {
                max_over_lights(light, n, acc, [&](int l, T d, T v[3]) {
                    const T d2 = d * d, d4 = d2 * d2, d8 = d4 * d4;
                    for (int k = 0; k < 3; ++k) {
                        const T p = lanes_select(front, d8 * light.specular[l][k], zero);
                        v[k] =
                            lanes_min(limit, (d * light.diffuse_half[l][k] + p) + light.ambient_half[l][k]);
                    }
                });
            }
            const auto old = group_load_pixels(frame + i, count, T{});
            group_store_pixels(
                frame + i, group_add_saturated(old, scaled(group_pack(acc[0], acc[1], acc[2], 0))), count);
        });
}

}  // namespace

void fill_glass_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                         const Quadrant& band, int width, uint32_t* frame, const float* zbuffer,
                         const LightShadingRecord lights[3], uint32_t copies) {
    if (face_misses_band(points, band)) return;
    glass_triangle<Sse4>(points, normals, depths, band, width, frame, zbuffer,
                         load_group_lights<Sse4>(lights), copies);
}

void fill_glass_triangle_spread(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                                const Quadrant& band, int width, uint32_t* frame, const float* zbuffer,
                                const GroupLights<Sse4>& lights, uint32_t copies) {
    glass_triangle<Sse4>(points, normals, depths, band, width, frame, zbuffer, lights, copies);
}

void fill_glass_triangle_plain(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                               const Quadrant& band, int width, uint32_t* frame, const float* zbuffer,
                               const LightShadingRecord lights[3], uint32_t copies) {
    glass_triangle<Plain4>(points, normals, depths, band, width, frame, zbuffer,
                           load_group_lights<float>(lights), copies);
}
