// Draw model 19: weighted transparency. Every surface over a pixel adds its lit texel,
// weighted by its rank among the four nearest depths the pre-pass kept.
#include "raster/float_fillers.h"
#include "raster/float_triangle_setup.h"
#include "raster/pixel_lighting.h"

namespace {

// The depth order of each pixel from the slots its depth matches: the weight of the one
// matching slot, or LAYER_WEIGHTS[4] when none or several match, and whether that one slot
// is slot 0.
struct SseOrder {
    Sse4 weight;
    SseMask nearest;
};
inline SseOrder depth_order(const SseMask match[4]) {
    // A match is -1 as an integer: exactly one where the four sum to -1, and then the one
    // weight its slot lets through is the only one in the OR.
    __m128i sum = _mm_castps_si128(match[0].m);
    for (int s = 1; s < 4; ++s) sum = _mm_add_epi32(sum, _mm_castps_si128(match[s].m));
    const __m128 only = _mm_castsi128_ps(_mm_cmpeq_epi32(sum, _mm_set1_epi32(-1)));
    __m128 matched = _mm_and_ps(match[0].m, _mm_set1_ps(LAYER_WEIGHTS[0]));
    for (int s = 1; s < 4; ++s)
        matched = _mm_or_ps(matched, _mm_and_ps(match[s].m, _mm_set1_ps(LAYER_WEIGHTS[s])));
    const __m128 weight =
        _mm_or_ps(_mm_and_ps(only, matched), _mm_andnot_ps(only, _mm_set1_ps(LAYER_WEIGHTS[4])));
    return SseOrder{Sse4{weight}, SseMask{_mm_and_ps(only, match[0].m)}};
}

struct PlainOrder {
    float weight;
    bool nearest;
};
inline PlainOrder depth_order(const bool match[4]) {
    int found = -1, matches = 0;
    for (int s = 0; s < 4; ++s)
        if (match[s]) {
            ++matches;
            found = s;
        }
    if (matches != 1) return PlainOrder{LAYER_WEIGHTS[4], false};
    return PlainOrder{LAYER_WEIGHTS[found], found == 0};
}

template <class V>
void weighted_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                       const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame,
                       const float* zbuffer4, const uint32_t* texture_map,
                       const GroupLights<typename GroupOf<V>::type>& light, uint32_t copies) {
    using T = typename GroupOf<V>::type;
    if (face_misses_band(points, band)) return;
    FloatVertex<V> vertices[3];
    load_float_vertices(points, normals, depths, tex, vertices);
    // The face stands for `copies` equal faces: their light is added at once.
    auto scaled = [copies](auto c) { return copies == 1 ? c : group_times_saturated(c, copies); };
    shade_float_triangle<V, SlopeForm::divide, RowZero::skipped>(
        vertices, band, width, [&](size_t i, const GroupAttributes<T>& a, int count) {
            prefetch_next_row(zbuffer4, 4 * i, 4 * width, sizeof(float));
            prefetch_next_row(frame, i, width, sizeof(uint32_t));
            // The depth order: the one stored depth within LAYER_TOLERANCE; none or several
            // give "other", weight LAYER_WEIGHTS[4] and no highlight.
            T slots[4];
            group_load_slots(zbuffer4 + 4 * i, count, slots);
            decltype(lanes_less(a.z, a.z)) match[4];
            for (int s = 0; s < 4; ++s) match[s] = group_same_layer(a.z, slots[s]);
            const auto order = depth_order(match);
            const T weight = order.weight;
            const auto nearest = order.nearest;
            const GroupNormal<T> n = group_unit_normal(a);
            const T zero = group_splat<T>(0.0f);
            T acc[3] = {zero, zero, zero};
            // A group without a pixel of order 0 has no highlight: its power term is a plain
            // 0, still added.
            const bool any_nearest = mask_any(nearest);
            max_over_lights(light, n, acc, [&](int l, T d, T v[3]) {
                T d16 = zero;
                if (any_nearest) {
                    const T d2 = d * d, d4 = d2 * d2, d8 = d4 * d4;
                    d16 = d8 * d8;
                }
                const T dp = lanes_max(d, zero);
                for (int k = 0; k < 3; ++k) {
                    const T p = any_nearest ? lanes_select(nearest, d16 * light.specular[l][k], zero) : zero;
                    v[k] = (dp * light.diffuse_half[l][k] + p) + light.ambient_half[l][k];
                }
            });
            T texel[3];
            group_bilinear_texel(a, texture_map, texel);
            const T limit = group_splat<T>(255.0f), word_limit = group_splat<T>(65535.0f);
            for (int k = 0; k < 3; ++k)
                acc[k] = lanes_min((lanes_min(acc[k], limit) * texel[k]) * weight, word_limit);
            const auto old = group_load_pixels(frame + i, count, T{});
            group_store_pixels(
                frame + i, group_add_saturated(old, scaled(group_pack(acc[0], acc[1], acc[2], 8))), count);
        });
}

}  // namespace

void fill_weighted_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                            const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame,
                            const float* zbuffer4, const uint32_t* texture_map,
                            const LightShadingRecord lights[3], uint32_t copies) {
    if (face_misses_band(points, band)) return;
    weighted_triangle<Sse4>(points, normals, depths, tex, band, width, frame, zbuffer4, texture_map,
                            load_group_lights<Sse4>(lights), copies);
}

void fill_weighted_triangle_spread(const ScreenPoint points[3], const Float3 normals[3],
                                   const float depths[3], const TexCoord tex[3], const Quadrant& band,
                                   int width, uint32_t* frame, const float* zbuffer4,
                                   const uint32_t* texture_map, const GroupLights<Sse4>& lights,
                                   uint32_t copies) {
    weighted_triangle<Sse4>(points, normals, depths, tex, band, width, frame, zbuffer4, texture_map, lights,
                            copies);
}

void fill_weighted_triangle_plain(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                                  const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame,
                                  const float* zbuffer4, const uint32_t* texture_map,
                                  const LightShadingRecord lights[3], uint32_t copies) {
    weighted_triangle<Plain4>(points, normals, depths, tex, band, width, frame, zbuffer4, texture_map,
                              load_group_lights<float>(lights), copies);
}
