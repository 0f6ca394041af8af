// Draw model 21: fur. An opaque lit surface, and from every visible surface pixel up to
// seven hair segments along the view normal, read from the random fur layers.
#include "raster/float_fillers.h"
#include "raster/float_triangle_setup.h"
#include "raster/pixel_lighting.h"

namespace {

template <class V>
void fur_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                  const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame, float* zbuffer,
                  const uint8_t* fur_layers, const LightShadingRecord records[3]) {
    FloatVertex<V> vertices[3];
    load_float_vertices(points, normals, depths, tex, vertices);
    const ShadingLights<V> lights = load_shading_lights<V>(records);
    const V zero = lanes_splat<V>(0.0f);
    const V limit = lanes_splat<V>(255.0f);
    // Hair pixels stay inside the band shrunk by FUR_MARGIN, so a worker never writes a
    // pixel of a neighbour's band however the hair points.
    const int64_t hx_low = band.xmin + FUR_MARGIN, hx_high = band.xmax - FUR_MARGIN;
    const int64_t hy_low = band.ymin + FUR_MARGIN, hy_high = band.ymax - FUR_MARGIN;
    walk_float_triangle<V, SlopeForm::reciprocal, RowZero::drawn>(
        vertices, band, [&](int32_t x, int32_t y, V n, V q) {
            const size_t i = static_cast<size_t>(y) * width + x;
            const float z = lanes_get<0>(q);
            if (!(z < zbuffer[i])) return;
            zbuffer[i] = z;
            const V un = unit_normal(n);
            const V d = light_cosines(lights, un);
            const V d2 = d * d, d4 = d2 * d2, d8 = d4 * d4;
            V acc = zero;
            for (int l = 0; l < 3; ++l) {
                V v = lane_of(d, l) * lights.diffuse_half[l] + lane_of(d8, l) * lights.specular[l];
                acc = lanes_max(lanes_min(limit, v), acc);
            }
            frame[i] = lanes_round_to_bytes(acc, 0);
            if (!fur_layers) return;  // no layer block: the surface alone

            // u picks the row and v the column of the layers; the index may run into the
            // following layer, but the clamp keeps it inside the layer block.
            const float u = lane_min(lane_max(lanes_get<1>(q), 0.0f), FUR_COORD_LIMIT);
            const float v = lane_min(lane_max(lanes_get<2>(q), 0.0f), FUR_COORD_LIMIT);
            const size_t fur_index = static_cast<size_t>(u) * MAP_SIZE + static_cast<size_t>(v);
            for (int k = 1; k <= FUR_SEGMENTS; ++k) {
                const uint8_t b = fur_layers[static_cast<size_t>(k - 1) * MAP_TEXELS + fur_index];
                if (b == 0) continue;
                const V offset = lanes_splat<V>(static_cast<float>(FUR_STEP * k)) * un;
                int32_t shift[4];
                lanes_round(offset, shift);
                const int64_t hx = static_cast<int64_t>(x) + shift[0];
                const int64_t hy = static_cast<int64_t>(y) + shift[1];
                if (!(hx_low < hx && hx <= hx_high && hy_low < hy && hy <= hy_high)) continue;
                const size_t h = static_cast<size_t>(hy) * width + static_cast<size_t>(hx);
                const float hz = z + lanes_get<2>(offset);
                if (hz < zbuffer[h]) {
                    zbuffer[h] = hz;
                    frame[h] = static_cast<uint32_t>(b) * 32;
                }
            }
        });
}

}  // namespace

void fill_fur_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                       const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame,
                       float* zbuffer, const uint8_t* fur_layers, const LightShadingRecord lights[3]) {
    fur_triangle<Sse4>(points, normals, depths, tex, band, width, frame, zbuffer, fur_layers, lights);
}

void fill_fur_triangle_plain(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                             const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame,
                             float* zbuffer, const uint8_t* fur_layers, const LightShadingRecord lights[3]) {
    fur_triangle<Plain4>(points, normals, depths, tex, band, width, frame, zbuffer, fur_layers, lights);
}
