// Draw model 18: glass over a bilinearly filtered texture. Every surface over a pixel adds
// its lit texel; the front surface alone carries the highlight.
#include <type_traits>

#include "raster/float_fillers.h"
#include "raster/float_triangle_setup.h"
#include "raster/pixel_lighting.h"

namespace {

template <class V>
void glass_texture_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                            const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame,
                            const float* zbuffer, const uint32_t* texture_map,
                            const GroupLights<typename GroupOf<V>::type>& light, uint32_t copies) {
    using T = typename GroupOf<V>::type;
    // The four-lane form leaves out work that cannot change a bit; the plain twin does all
    // of it and is the reference the tests compare with.
    constexpr bool skips_dead_lanes = std::is_same<V, Sse4>::value;
    if (face_misses_band(points, band)) return;
    FloatVertex<V> vertices[3];
    load_float_vertices(points, normals, depths, tex, vertices);
    // The face stands for `copies` equal faces: their light is added at once.
    auto scaled = [copies](auto c) { return copies == 1 ? c : group_times_saturated(c, copies); };
    shade_float_triangle<V, SlopeForm::divide, RowZero::drawn>(
        vertices, band, width, [&](size_t i, const GroupAttributes<T>& a, int count) {
            prefetch_next_row(zbuffer, i, width, sizeof(float));
            prefetch_next_row(frame, i, width, sizeof(uint32_t));
            const auto front = group_same_layer(a.z, group_load<T>(zbuffer + i, count));
            const GroupNormal<T> n = group_unit_normal(a);
            const T zero = group_splat<T>(0.0f), limit = group_splat<T>(255.0f);
            T acc[3] = {zero, zero, zero};
            if (skips_dead_lanes && !mask_any(front)) {
                // No pixel of the group is on the front surface: without the +0 highlight a
                // sum differs at most in the sign of a zero, which never replaces the
                // maximum (it starts at +0), so acc keeps its bits.
                max_over_lights(light, n, acc, [&](int l, T d, T v[3]) {
                    const T dp = lanes_max(d, zero);
                    for (int k = 0; k < 3; ++k)
                        v[k] = dp * light.diffuse_half[l][k] + light.ambient_half[l][k];
                });
            } else if (skips_dead_lanes && mask_all(front)) {
                // Every pixel on the front surface: the selection of the highlight is the
                // identity.
                max_over_lights(light, n, acc, [&](int l, T d, T v[3]) {
                    const T d2 = d * d, d4 = d2 * d2, d8 = d4 * d4, d16 = d8 * d8;
                    const T dp = lanes_max(d, zero);
                    for (int k = 0; k < 3; ++k)
                        v[k] = (dp * light.diffuse_half[l][k] + d16 * light.specular[l][k]) +
                               light.ambient_half[l][k];
                });
            } else {
                max_over_lights(light, n, acc, [&](int l, T d, T v[3]) {
                    const T d2 = d * d, d4 = d2 * d2, d8 = d4 * d4, d16 = d8 * d8;
                    const T dp = lanes_max(d, zero);
                    for (int k = 0; k < 3; ++k) {
                        const T p = lanes_select(front, d16 * light.specular[l][k], zero);
                        v[k] = (dp * light.diffuse_half[l][k] + p) + light.ambient_half[l][k];
                    }
                });
            }
            T texel[3];
            group_bilinear_texel(a, texture_map, texel);
            for (int k = 0; k < 3; ++k) acc[k] = lanes_min(acc[k], limit) * texel[k];
            const auto old = group_load_pixels(frame + i, count, T{});
            group_store_pixels(
                frame + i, group_add_saturated(old, scaled(group_pack(acc[0], acc[1], acc[2], 8))), count);
        });
}

}  // namespace

void fill_glass_texture_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                                 const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame,
                                 const float* zbuffer, const uint32_t* texture_map,
                                 const LightShadingRecord lights[3], uint32_t copies) {
    if (face_misses_band(points, band)) return;
    glass_texture_triangle<Sse4>(points, normals, depths, tex, band, width, frame, zbuffer, texture_map,
                                 load_group_lights<Sse4>(lights), copies);
}

void fill_glass_texture_triangle_spread(const ScreenPoint points[3], const Float3 normals[3],
                                        const float depths[3], const TexCoord tex[3], const Quadrant& band,
                                        int width, uint32_t* frame, const float* zbuffer,
                                        const uint32_t* texture_map, const GroupLights<Sse4>& lights,
                                        uint32_t copies) {
    glass_texture_triangle<Sse4>(points, normals, depths, tex, band, width, frame, zbuffer, texture_map,
                                 lights, copies);
}

void fill_glass_texture_triangle_plain(const ScreenPoint points[3], const Float3 normals[3],
                                       const float depths[3], const TexCoord tex[3], const Quadrant& band,
                                       int width, uint32_t* frame, const float* zbuffer,
                                       const uint32_t* texture_map, const LightShadingRecord lights[3],
                                       uint32_t copies) {
    glass_texture_triangle<Plain4>(points, normals, depths, tex, band, width, frame, zbuffer, texture_map,
                                   load_group_lights<float>(lights), copies);
}
