// Draw model 15: per-pixel Phong lighting of a surface of one colour.
#include "raster/float_fillers.h"
#include "raster/float_triangle_setup.h"
#include "raster/pixel_lighting.h"

namespace {

// Each group of pixels passes the depth test first, then gets a unit normal, and the strongest
// light response, already multiplied by the surface colour, is capped and packed. A second depth
// buffer, which may be null, decides per pixel whether the highlight uses the eighth power of the
// cosine or the cosine itself.
template <class V>
void phong_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                    const Quadrant& band, int width, uint32_t* frame, float* zbuffer, const float* aux_depth,
                    uint32_t surface_color, const GroupLights<typename GroupOf<V>::type>& light) {
    using T = typename GroupOf<V>::type;
    FloatVertex<V> vertices[3];
    // No texture is sampled in this model, so null is passed for the coordinates and the lambda
    // must not rely on them.
    load_float_vertices(points, normals, depths, nullptr, vertices);
    // Channel 0 is the low byte, the same order in which acc is packed later. For example,
    // 0x00204080 gives 128, 64 and 32; the top byte is ignored.
    const T color[3] = {group_splat<T>(static_cast<float>(surface_color & 0xFF)),
                        group_splat<T>(static_cast<float>((surface_color >> 8) & 0xFF)),
                        group_splat<T>(static_cast<float>((surface_color >> 16) & 0xFF))};
    const T aux_clear = group_splat<T>(6000.1f);  // a missing buffer reads as cleared
    shade_float_triangle<V, SlopeForm::divide, RowZero::drawn>(
        vertices, band, width, [&](size_t i, const GroupAttributes<T>& a, int count) {
            prefetch_next_row(zbuffer, i, width, sizeof(float));
            // The pointer is tested here and again at the load, since a null buffer is a permitted
            // input.
            if (aux_depth) prefetch_next_row(aux_depth, i, width, sizeof(float));
            prefetch_next_row(frame, i, width, sizeof(uint32_t));
            const T stored = group_load<T>(zbuffer + i, count);
            const auto nearer = lanes_less(a.z, stored);
            // Leaving here skips the normal and the lights when no lane is nearer. If even one
            // lane passes, the whole group is shaded and the mask limits what is written.
            if (!mask_any(nearer)) return;
            // Lanes that are not nearer keep their stored depth, including those with equal depth.
            group_store(zbuffer + i, lanes_select(nearer, a.z, stored), count);
            const GroupNormal<T> n = group_unit_normal(a);
            // The power term turns into the plain cosine where the auxiliary depth marks
            // the same surface.
            const T aux = aux_depth ? group_load<T>(aux_depth + i, count) : aux_clear;
            // The comparison uses this triangle's own interpolated depth, not the value read from
            // zbuffer, so it does not depend on what was drawn there before.
            const auto marked = group_same_layer(a.z, aux);
            const T limit = group_splat<T>(65535.0f);
            T acc[3] = {group_splat<T>(0.0f), group_splat<T>(0.0f), group_splat<T>(0.0f)};
            // Hardly ever is a pixel marked: the selection is then left out.
            const bool any_marked = mask_any(marked);
            // Each light's value is held at 65535 before the maximum over the lights; holding
            // the maximum once instead gives the same result (the maximum passes over a NaN
            // light value either way, and acc is never NaN).
            max_over_lights(light, n, acc, [&](int l, T d, T v[3]) {
                // Three squarings give the eighth power: a cosine of 0.5 becomes about 0.0039.
                const T d2 = d * d, d4 = d2 * d2, d8 = d4 * d4;
                for (int k = 0; k < 3; ++k) {
                    const T power = d8 * light.specular[l][k];
                    // Marked lanes take the bare cosine, without the specular factor. With cosine
                    // 0.5 and specular 1000, an unmarked lane adds about 3.9 and a marked one 0.5.
                    // The flag covers the whole group, so the per-lane selection is still needed
                    // when it is set.
                    const T p = any_marked ? lanes_select(marked, d, power) : power;
                    // Ambient belongs to each light's own value and so competes in the maximum; it
                    // is not summed over the lights.
                    v[k] = ((d * light.diffuse_half[l][k] + light.ambient_half[l][k]) + p) * color[k];
                }
            });
            // The cap applies after the colour has been multiplied in. Light 300 on colour 200
            // gives 60000 and passes, while light 400 gives 80000 and is held at 65535.
            for (int k = 0; k < 3; ++k) acc[k] = lanes_min(limit, acc[k]);
            group_store_pixels_where(frame + i, nearer, group_pack(acc[0], acc[1], acc[2], 8), count, T{});
        });
}

}  // namespace

void fill_phong_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                         const Quadrant& band, int width, uint32_t* frame, float* zbuffer,
                         const float* aux_depth, uint32_t surface_color, const LightShadingRecord lights[3]) {
    // This test comes first so that a face outside the band does not pay for loading the lights.
    if (face_misses_band(points, band)) return;
    // The loaded lights are a temporary that lives until this call returns, which is long enough
    // for the reference the lambda captures.
    phong_triangle<Sse4>(points, normals, depths, band, width, frame, zbuffer, aux_depth, surface_color,
                         load_group_lights<Sse4>(lights));
}

void fill_phong_triangle_spread(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                                const Quadrant& band, int width, uint32_t* frame, float* zbuffer,
                                const float* aux_depth, uint32_t surface_color,
                                const GroupLights<Sse4>& lights) {
    // Only the band test is left to do per triangle, as the caller has loaded the lights
    // beforehand.
    if (face_misses_band(points, band)) return;
    phong_triangle<Sse4>(points, normals, depths, band, width, frame, zbuffer, aux_depth, surface_color,
                         lights);
}

void fill_phong_triangle_plain(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                               const Quadrant& band, int width, uint32_t* frame, float* zbuffer,
                               const float* aux_depth, uint32_t surface_color,
                               const LightShadingRecord lights[3]) {
    if (face_misses_band(points, band)) return;
    // Same template as the Sse4 entries, so a change to the shading reaches both; only the group
    // type and the matching light load differ.
    phong_triangle<Plain4>(points, normals, depths, band, width, frame, zbuffer, aux_depth, surface_color,
                           load_group_lights<float>(lights));
}
