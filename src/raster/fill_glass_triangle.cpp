// Draw model 17: glass. Every surface over a pixel adds its light, so hidden surfaces show
// through; only the front surface (the pre-pass's nearest depth) carries the highlight.
#include "raster/float_fillers.h"
#include "raster/float_triangle_setup.h"
#include "raster/pixel_lighting.h"

namespace {

// Handles one pixel per callback, with its normal in n and its depth in lane 0 of q. No pixel is
// rejected by depth and zbuffer is never written, so the pre-pass has to be complete before this
// runs.
template <class V>
void glass_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                    const Quadrant& band, int width, uint32_t* frame, const float* zbuffer,
                    const LightShadingRecord records[3]) {
    FloatVertex<V> vertices[3];
    // No texture coordinates are loaded: the colour comes from the lights alone.
    load_float_vertices(points, normals, depths, nullptr, vertices);
    const ShadingLights<V> lights = load_shading_lights<V>(records);
    const V zero = lanes_splat<V>(0.0f);
    const V limit = lanes_splat<V>(255.0f);
    walk_float_triangle<V, SlopeForm::divide, RowZero::drawn>(
        vertices, band, [&](int32_t x, int32_t y, V n, V q) {
            const size_t i = static_cast<size_t>(y) * width + x;
            // A strict less-than would fail here, because the buffer already holds the front
            // surface's own depth.
            const bool front = same_layer(lanes_get<0>(q), zbuffer[i]);
            // |n.z|: a normal and its mirror image through the screen plane light alike.
            const V d = light_cosines(lights, lanes_abs_lane2(unit_normal(n)));
            // Three squarings give the 8th power; a cosine of 0.9 becomes about 0.43.
            const V d2 = d * d, d4 = d2 * d2, d8 = d4 * d4;
            V acc = zero;
            for (int l = 0; l < 3; ++l) {
                const V dl = lane_of(d, l);
                // Hidden surfaces keep their diffuse and ambient light but get no highlight.
                const V p = front ? lane_of(d8, l) * lights.specular[l] : zero;
                V v = (dl * lights.diffuse_half[l] + p) + lights.ambient_half[l];
                // The strongest light wins in each channel; lights aren't summed, so 120 and 90
                // give 120. Starting from zero also removes a negative result.
                acc = lanes_max(lanes_min(limit, v), acc);
            }
            // The frame is read as well as written, so whatever was drawn there before shows
            // through the glass.
            frame[i] = lanes_add_bytes(acc, frame[i], lanes_round_to_bytes(acc, 0));
        });
}

}  // namespace

void fill_glass_triangle(const ScreenPoint points[3], const Float3 normals[3],
                         const float depths[3], const Quadrant& band, int width,
                         uint32_t* frame, const float* zbuffer,
                         const LightShadingRecord lights[3]) {
    glass_triangle<Sse4>(points, normals, depths, band, width, frame, zbuffer, lights);
}

void fill_glass_triangle_plain(const ScreenPoint points[3], const Float3 normals[3],
                               const float depths[3], const Quadrant& band, int width,
                               uint32_t* frame, const float* zbuffer,
                               const LightShadingRecord lights[3]) {
    glass_triangle<Plain4>(points, normals, depths, band, width, frame, zbuffer, lights);
}
