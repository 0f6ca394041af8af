// Draw model 15: per-pixel Phong lighting of a surface of one colour.
#include "raster/float_fillers.h"
#include "raster/float_triangle_setup.h"
#include "raster/pixel_lighting.h"

namespace {

template <class V>
void phong_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                    const Quadrant& band, int width, uint32_t* frame, float* zbuffer,
                    const float* aux_depth, uint32_t surface_color,
                    const LightShadingRecord records[3]) {
    FloatVertex<V> vertices[3];
    load_float_vertices(points, normals, depths, nullptr, vertices);
    const ShadingLights<V> lights = load_shading_lights<V>(records);
    const V color = lanes_from_bytes<V>(surface_color & 0x00FFFFFF);
    const V limit = lanes_splat<V>(65535.0f);
    walk_float_triangle<V, SlopeForm::divide, RowZero::drawn>(
        vertices, band, [&](int32_t x, int32_t y, V n, V q) {
            const size_t i = static_cast<size_t>(y) * width + x;
            const float z = lanes_get<0>(q);
            if (!(z < zbuffer[i])) return;
            zbuffer[i] = z;
            const V d = light_cosines(lights, unit_normal(n));
            const V d2 = d * d, d4 = d2 * d2, d8 = d4 * d4;
            // The power term turns into the plain cosine where the auxiliary depth marks
            // the same surface.
            const bool marked = same_layer(z, aux_depth[i]);
            V acc = lanes_splat<V>(0.0f);
            for (int l = 0; l < 3; ++l) {
                const V dl = lane_of(d, l);
                const V p = marked ? dl : lane_of(d8, l) * lights.specular[l];
                V v = ((dl * lights.diffuse_half[l] + lights.ambient_half[l]) + p) * color;
                acc = lanes_max(lanes_min(limit, v), acc);
            }
            frame[i] = lanes_round_to_bytes(acc, 8);
        });
}

}  // namespace

void fill_phong_triangle(const ScreenPoint points[3], const Float3 normals[3],
                         const float depths[3], const Quadrant& band, int width,
                         uint32_t* frame, float* zbuffer, const float* aux_depth,
                         uint32_t surface_color, const LightShadingRecord lights[3]) {
    phong_triangle<Sse4>(points, normals, depths, band, width, frame, zbuffer, aux_depth,
                         surface_color, lights);
}

void fill_phong_triangle_plain(const ScreenPoint points[3], const Float3 normals[3],
                               const float depths[3], const Quadrant& band, int width,
                               uint32_t* frame, float* zbuffer, const float* aux_depth,
                               uint32_t surface_color, const LightShadingRecord lights[3]) {
    phong_triangle<Plain4>(points, normals, depths, band, width, frame, zbuffer, aux_depth,
                           surface_color, lights);
}
