// Draw model 16: per-pixel Phong lighting times a bilinearly filtered texture.
#include "raster/float_fillers.h"
#include "raster/float_triangle_setup.h"
#include "raster/pixel_lighting.h"

namespace {

// Depth is tested before any lighting, so hidden groups cost only a load and a compare. For
// surviving groups the interpolated normal is made unit length, the strongest light response is
// found per channel, and that response scales the filtered texel. V picks the vector or scalar
// form, and light must be loaded for the matching group type T.
template <class V>
void phong_bilinear_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                             const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame,
                             float* zbuffer, const uint32_t* texture_map,
                             const GroupLights<typename GroupOf<V>::type>& light) {
    using T = typename GroupOf<V>::type;
    FloatVertex<V> vertices[3];
    load_float_vertices(points, normals, depths, tex, vertices);
    shade_float_triangle<V, SlopeForm::divide, RowZero::drawn>(
        vertices, band, width, [&](size_t i, const GroupAttributes<T>& a, int count) {
            // Both prefetches are hints for the row below and do not affect the result.
            prefetch_next_row(zbuffer, i, width, sizeof(float));
            prefetch_next_row(frame, i, width, sizeof(uint32_t));
            const T stored = group_load<T>(zbuffer + i, count);
            // The comparison is strict, so at equal depth the pixel already drawn stays.
            const auto nearer = lanes_less(a.z, stored);
            if (!mask_any(nearer)) return;
            // Lanes that fail the test get their old depth written back. The mask was taken before
            // this store, so the later colour write must use nearer and not compare again.
            group_store(zbuffer + i, lanes_select(nearer, a.z, stored), count);
            const GroupNormal<T> n = group_unit_normal(a);
            const T zero = group_splat<T>(0.0f);
            T acc[3] = {zero, zero, zero};
            max_over_lights(light, n, acc, [&](int l, T cosine, T v[3]) {
                // Without this clamp the even powers below would turn a negative cosine into a
                // highlight on the side facing away.
                const T d = lanes_max(cosine, zero);
                const T d2 = d * d, d4 = d2 * d2, d8 = d4 * d4, d16 = d8 * d8;
                // No ambient term is added, so a light behind the surface gives 0. With cosine
                // 0.9, diffuse 100 and specular 200, d16 is about 0.185 and the value about 127.
                for (int k = 0; k < 3; ++k) v[k] = d * light.diffuse_half[l][k] + d16 * light.specular[l][k];
            });
            T texel[3];
            group_bilinear_texel(a, texture_map, texel);
            const T limit = group_splat<T>(255.0f);
            // Light is capped before the texel multiplies it, so strong light cannot wash out the
            // texture: light 300 on texel 100 gives 25500, not 30000.
            for (int k = 0; k < 3; ++k) acc[k] = lanes_min(acc[k], limit) * texel[k];
            group_store_pixels_where(frame + i, nearer, group_pack(acc[0], acc[1], acc[2], 8), count, T{});
        });
}

}  // namespace

void fill_phong_bilinear_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                                  const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame,
                                  float* zbuffer, const uint32_t* texture_map,
                                  const LightShadingRecord lights[3]) {
    // A face outside the band returns before the lights are loaded, with both buffers untouched.
    if (face_misses_band(points, band)) return;
    phong_bilinear_triangle<Sse4>(points, normals, depths, tex, band, width, frame, zbuffer, texture_map,
                                  load_group_lights<Sse4>(lights));
}

void fill_phong_bilinear_triangle_spread(const ScreenPoint points[3], const Float3 normals[3],
                                         const float depths[3], const TexCoord tex[3], const Quadrant& band,
                                         int width, uint32_t* frame, float* zbuffer,
                                         const uint32_t* texture_map, const GroupLights<Sse4>& lights) {
    // The lights arrive already in group form, so one loaded set can serve many triangles.
    if (face_misses_band(points, band)) return;
    phong_bilinear_triangle<Sse4>(points, normals, depths, tex, band, width, frame, zbuffer, texture_map,
                                  lights);
}

void fill_phong_bilinear_triangle_plain(const ScreenPoint points[3], const Float3 normals[3],
                                        const float depths[3], const TexCoord tex[3], const Quadrant& band,
                                        int width, uint32_t* frame, float* zbuffer,
                                        const uint32_t* texture_map, const LightShadingRecord lights[3]) {
    if (face_misses_band(points, band)) return;
    // The lights are loaded as float here because Plain4 works on that type.
    phong_bilinear_triangle<Plain4>(points, normals, depths, tex, band, width, frame, zbuffer, texture_map,
                                    load_group_lights<float>(lights));
}
