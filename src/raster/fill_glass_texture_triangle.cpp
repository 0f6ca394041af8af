// Draw model 18: glass over a bilinearly filtered texture. Every surface over a pixel adds
// its lit texel; the front surface alone carries the highlight.
#include "raster/float_fillers.h"
#include "raster/float_triangle_setup.h"
#include "raster/pixel_lighting.h"

namespace {

template <class V>
void glass_texture_triangle(const ScreenPoint points[3], const Float3 normals[3],
                            const float depths[3], const TexCoord tex[3], const Quadrant& band,
                            int width, uint32_t* frame, const float* zbuffer,
                            const uint32_t* texture_map, const LightShadingRecord records[3]) {
    FloatVertex<V> vertices[3];
    load_float_vertices(points, normals, depths, tex, vertices);
    const ShadingLights<V> lights = load_shading_lights<V>(records);
    const V zero = lanes_splat<V>(0.0f);
    const V limit = lanes_splat<V>(255.0f);
    walk_float_triangle<V, SlopeForm::divide, RowZero::drawn>(
        vertices, band, [&](int32_t x, int32_t y, V n, V q) {
            const size_t i = static_cast<size_t>(y) * width + x;
            const bool front = same_layer(lanes_get<0>(q), zbuffer[i]);
            const V d = light_cosines(lights, unit_normal(n));
            const V d2 = d * d, d4 = d2 * d2, d8 = d4 * d4, d16 = d8 * d8;
            const V dp = lanes_max(d, zero);
            V acc = zero;
            for (int l = 0; l < 3; ++l) {
                const V p = front ? lane_of(d16, l) * lights.specular[l] : zero;
                V v = (lane_of(dp, l) * lights.diffuse_half[l] + p) + lights.ambient_half[l];
                acc = lanes_max(v, acc);
            }
            acc = lanes_min(acc, limit);
            const uint32_t lit = lanes_round_to_bytes(acc * bilinear_texel(q, texture_map), 8);
            frame[i] = lanes_add_bytes(acc, frame[i], lit);
        });
}

}  // namespace

void fill_glass_texture_triangle(const ScreenPoint points[3], const Float3 normals[3],
                                 const float depths[3], const TexCoord tex[3],
                                 const Quadrant& band, int width, uint32_t* frame,
                                 const float* zbuffer, const uint32_t* texture_map,
                                 const LightShadingRecord lights[3]) {
    glass_texture_triangle<Sse4>(points, normals, depths, tex, band, width, frame, zbuffer,
                                 texture_map, lights);
}

void fill_glass_texture_triangle_plain(const ScreenPoint points[3], const Float3 normals[3],
                                       const float depths[3], const TexCoord tex[3],
                                       const Quadrant& band, int width, uint32_t* frame,
                                       const float* zbuffer, const uint32_t* texture_map,
                                       const LightShadingRecord lights[3]) {
    glass_texture_triangle<Plain4>(points, normals, depths, tex, band, width, frame, zbuffer,
                                   texture_map, lights);
}
