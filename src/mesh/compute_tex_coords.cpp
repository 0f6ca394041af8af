// Texture coordinates by planar or spherical projection of the positions.
#include <cmath>
#include <cstdint>

#include "mesh/prepare_object.h"

namespace {

constexpr double K = 256.0;
constexpr double PI = 3.14159265358979323846;

// Rounded to nearest, ties to even (the default rounding mode), saturated to int16.
int16_t to_texel(double t) {
    if (std::isnan(t)) return 0;
    if (t <= -32768.0) return INT16_MIN;
    if (t >= 32767.0) return INT16_MAX;
    return static_cast<int16_t>(std::nearbyint(t));
}

TexCoord project(const Float3& p, uint8_t tex_mapping) {
    double x = p.x, y = p.y, z = p.z;
    switch (tex_mapping) {
    case 1: return {to_texel(y * K + K), to_texel(z * K + K)};
    case 2: return {to_texel(z * K + K), to_texel(y * K + K)};
    case 3: {
        double length = std::sqrt(x * x + y * y + z * z);
        return {to_texel(std::atan2(x, z) / (2.0 * PI) * K + K),
                to_texel(std::atan2(y, length) / PI * K + K)};
    }
    default: return {to_texel(x * K + K), to_texel(y * K + K)};
    }
}

}  // namespace

void compute_tex_coords(MeshObject& object, uint8_t tex_mapping) {
    if (!object.tex_coords || !object.vertices) return;
    for (uint32_t v = 0; v < object.vertex_count; ++v) {
        object.tex_coords[v] = project(object.vertices[v], tex_mapping);
    }
}
