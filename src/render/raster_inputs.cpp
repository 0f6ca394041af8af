/*
 * Turns view vertices, normals and light records into the rounded points, depths and colours the
 * fillers take. Both light map lookups follow one path: scale the normal, round, saturate to 16
 * bits, then let map_index_of clamp before the texel is read. No function here keeps state between
 * calls.
 */
#include "render/raster_inputs.h"

#include <algorithm>
#include <cmath>

#include "geometry/vector_math.h"

namespace {

int16_t saturate16(int32_t v) {
    return static_cast<int16_t>(std::min<int32_t>(32767, std::max<int32_t>(-32768, v)));
}

}  // namespace

int32_t round_to_int32_plain(double v) {
    // Written as a negated range test so that NaN, which fails every comparison, also returns
    // here.
    if (!(v >= -2147483648.0 && v < 2147483648.0)) return INT32_MIN;
    double r = std::nearbyint(v);
    // Rounding can leave the range just tested: 2147483647.5 passes, then rounds to 2147483648,
    // which the cast cannot hold.
    if (r >= 2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(r);
}

VertexScreen vertex_screen_plain(const Float3& v) {
    VertexScreen out;
    out.point =
        make_screen_point(saturate16(round_to_int32_plain(v.x)), saturate16(round_to_int32_plain(v.y)));
    // Depth wraps where x and y saturate: a rounded z of 40000 is stored as -25536, and INT32_MIN
    // becomes 0.
    out.depth = static_cast<int16_t>(static_cast<uint32_t>(round_to_int32_plain(v.z)) & 0xFFFF);
    return out;
}

TexelPair normal_coordinates_plain(const Float3& n) {
    float column = n.x * 255.0f + 255.0f;
    float row = n.y * 255.0f + 255.0f;
    return TexelPair{saturate16(round_to_int32(column)), saturate16(round_to_int32(row))};
}

VertexColorDepth light_map_colour_plain(const uint32_t* light_map, const Float3* normal, int16_t depth) {
    uint32_t texel = light_map[map_index_of(normal_coordinates_plain(*normal))];
    return VertexColorDepth{static_cast<int16_t>(texel & 0xFF), static_cast<int16_t>((texel >> 8) & 0xFF),
                            static_cast<int16_t>((texel >> 16) & 0xFF), depth};
}

uint32_t face_colour_plain(const uint32_t* light_map, const Float3& na, const Float3& nb, const Float3& nc) {
    double mx = (double(na.x) + double(nb.x) + double(nc.x)) / 3.0;
    double my = (double(na.y) + double(nb.y) + double(nc.y)) / 3.0;
    TexelPair t{saturate16(round_to_int32(mx * 255.0 + 255.0)),
                saturate16(round_to_int32(my * 255.0 + 255.0))};
    return light_map[map_index_of(t)] | 0xFF000000u;
}

VertexColorDepth spot_light_colour(const LightRecord& light, const float spot_position[3], const Float3& v,
                                   const Float3& n, int16_t depth) {
    Float3 l = vec_sub(v, Float3{spot_position[0], spot_position[1], spot_position[2]});
    normalize(l);
    double c = std::max(0.0, dot(n, l));
    double s = c;
    // Five squarings raise c to the 32nd power: c^2, c^4, c^8, c^16, c^32.
    for (int i = 0; i < 5; ++i) s *= s;
    int16_t w[3];
    for (int i = 0; i < 3; ++i) {
        double value = std::min(
            255.0, double(light.diffuse[i]) + double(light.ambient[i]) * c + double(light.specular[i]) * s);
        w[i] = static_cast<int16_t>(std::nearbyint(value));
    }
    return VertexColorDepth{w[2], w[0], w[1], depth};
}
