// Draw model 19: weighted transparency. Every surface over a pixel adds its lit texel,
// weighted by its rank among the four nearest depths the pre-pass kept.
#include "raster/float_fillers.h"
#include "raster/float_triangle_setup.h"
#include "raster/pixel_lighting.h"

namespace {

// 0..3 when exactly that one of the four stored depths lies within LAYER_TOLERANCE of z,
// 4 ("other") when none or several do.
int depth_order(float z, const float stored[4]) {
    int order = 4, matches = 0;
    for (int s = 0; s < 4; ++s)
        if (same_layer(z, stored[s])) {
            order = s;
            ++matches;
        }
    return matches == 1 ? order : 4;
}

template <class V>
void weighted_triangle(const ScreenPoint points[3], const Float3 normals[3],
                       const float depths[3], const TexCoord tex[3], const Quadrant& band,
                       int width, uint32_t* frame, const float* zbuffer4,
                       const uint32_t* texture_map, const LightShadingRecord records[3]) {
    FloatVertex<V> vertices[3];
    load_float_vertices(points, normals, depths, tex, vertices);
    const ShadingLights<V> lights = load_shading_lights<V>(records);
    const V zero = lanes_splat<V>(0.0f);
    const V limit = lanes_splat<V>(255.0f);
    const V word_limit = lanes_splat<V>(65535.0f);
    walk_float_triangle<V, SlopeForm::divide, RowZero::skipped>(
        vertices, band, [&](int32_t x, int32_t y, V n, V q) {
            const size_t i = static_cast<size_t>(y) * width + x;
            const int order = depth_order(lanes_get<0>(q), zbuffer4 + 4 * i);
            const V d = light_cosines(lights, unit_normal(n));
            const V d2 = d * d, d4 = d2 * d2, d8 = d4 * d4, d16 = d8 * d8;
            const V dp = lanes_max(d, zero);
            V acc = zero;
            for (int l = 0; l < 3; ++l) {
                const V p = order == 0 ? lane_of(d16, l) * lights.specular[l] : zero;
                V v = (lane_of(dp, l) * lights.diffuse_half[l] + p) + lights.ambient_half[l];
                acc = lanes_max(v, acc);
            }
            acc = lanes_min(acc, limit);
            const V c = lanes_min((acc * bilinear_texel(q, texture_map)) *
                                      lanes_splat<V>(LAYER_WEIGHTS[order]),
                                  word_limit);
            frame[i] = lanes_add_bytes(acc, frame[i], lanes_round_to_bytes(c, 8));
        });
}

}  // namespace

void fill_weighted_triangle(const ScreenPoint points[3], const Float3 normals[3],
                            const float depths[3], const TexCoord tex[3], const Quadrant& band,
                            int width, uint32_t* frame, const float* zbuffer4,
                            const uint32_t* texture_map, const LightShadingRecord lights[3]) {
    weighted_triangle<Sse4>(points, normals, depths, tex, band, width, frame, zbuffer4,
                            texture_map, lights);
}

void fill_weighted_triangle_plain(const ScreenPoint points[3], const Float3 normals[3],
                                  const float depths[3], const TexCoord tex[3],
                                  const Quadrant& band, int width, uint32_t* frame,
                                  const float* zbuffer4, const uint32_t* texture_map,
                                  const LightShadingRecord lights[3]) {
    weighted_triangle<Plain4>(points, normals, depths, tex, band, width, frame, zbuffer4,
                              texture_map, lights);
}
