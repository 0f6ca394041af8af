// Small views, lights, maps and random faces for the tests of the per-pixel lit fillers and
// the depth passes.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "maps/maps.h"
#include "mesh/mesh_object.h"
#include "raster/fillers.h"
#include "raster/float_fillers.h"

constexpr float TEST_Z_CLEAR = 6000.1f;

struct TestView {
    int width, height;
    std::vector<uint32_t> frame;
    std::vector<float> zbuffer;  // four slots per pixel, so model 19 fits too
    std::vector<float> aux;

    TestView(int w, int h, uint32_t background = 0)
        : width(w),
          height(h),
          frame(size_t(w) * h, background),
          zbuffer(size_t(w) * h * 4, TEST_Z_CLEAR),
          aux(size_t(w) * h, TEST_Z_CLEAR) {}
    uint32_t& pixel(int x, int y) { return frame[size_t(y) * width + x]; }
    float& depth(int x, int y) { return zbuffer[size_t(y) * width + x]; }
    Quadrant whole() const { return Quadrant{0, height, 0, width}; }
};

inline uint8_t channel(uint32_t pixel, int k) { return uint8_t(pixel >> (8 * k)); }

inline LightShadingRecord shading_light(Float3 direction, std::array<float, 3> diffuse_half,
                                        std::array<float, 3> ambient_half, std::array<float, 3> specular) {
    LightShadingRecord r{};
    r.direction[0] = direction.x;
    r.direction[1] = direction.y;
    r.direction[2] = direction.z;
    for (int k = 0; k < 3; ++k) {
        r.diffuse_half[k] = diffuse_half[k];
        r.ambient_half[k] = ambient_half[k];
        r.specular[k] = specular[k];
    }
    return r;
}

// One light towards the viewer with the given colours; the other two records are dark.
inline std::array<LightShadingRecord, 3> one_light(std::array<float, 3> diffuse_half,
                                                   std::array<float, 3> ambient_half,
                                                   std::array<float, 3> specular,
                                                   Float3 direction = {0, 0, -1}) {
    return {shading_light(direction, diffuse_half, ambient_half, specular),
            shading_light({0, 0, -1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}),
            shading_light({0, 0, -1}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0})};
}

// The built-in starting values of light_shading_table, unit length.
inline std::array<LightShadingRecord, 3> starting_lights() {
    const float s = 1.0f / 1.22474487f;  // |(0.5, 0.5, 1)|
    return {shading_light({0, 0, -1}, {50, 49, 44}, {30, 41, 30}, {255, 255, 5}),
            shading_light({-0.5f * s, -0.5f * s, -s}, {32, 27, 17}, {1, 1, 1}, {255, 255, 255}),
            shading_light({0.5f * s, 0.5f * s, -s}, {13, 1, 1}, {7, 3, 7}, {25, 255, 255})};
}

inline std::vector<uint32_t> uniform_texture(uint32_t texel) {
    return std::vector<uint32_t>(MAP_TEXELS, texel);
}
inline std::vector<uint32_t> random_texture(uint32_t seed) {
    std::mt19937 random(seed);
    std::vector<uint32_t> map(MAP_TEXELS);
    for (uint32_t& t : map) t = random();
    return map;
}

// One face's inputs, in face order.
struct TestFace {
    ScreenPoint points[3];
    Float3 normals[3];
    float depths[3];
    TexCoord tex[3];
};

// A face with one normal, one depth and texture coordinate (100, 100) at every vertex.
inline TestFace flat_face(int x0, int y0, int x1, int y1, int x2, int y2, float depth,
                          Float3 normal = {0, 0, -1}) {
    TestFace f;
    const int xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    for (int i = 0; i < 3; ++i) {
        f.points[i] = make_screen_point(int16_t(xs[i]), int16_t(ys[i]));
        f.normals[i] = normal;
        f.depths[i] = depth;
        f.tex[i] = TexCoord{100, 100};
    }
    return f;
}

// Faces scattered over and around a W x H view, partly off screen, with unnormalized
// normals, depths 10 .. 200 and texture coordinates over the whole map.
inline std::vector<TestFace> random_faces(int count, int width, int height, uint32_t seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> px(-width / 2, width + width / 2);
    std::uniform_int_distribution<int> py(-height / 2, height + height / 2);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_real_distribution<float> depth(10.0f, 200.0f);
    std::uniform_int_distribution<int> texel(0, 511);
    std::vector<TestFace> faces(static_cast<size_t>(count));
    for (TestFace& f : faces)
        for (int i = 0; i < 3; ++i) {
            f.points[i] = make_screen_point(int16_t(px(random)), int16_t(py(random)));
            f.normals[i] = Float3{unit(random), unit(random), unit(random) - 0.5f};
            f.depths[i] = depth(random);
            f.tex[i] = TexCoord{int16_t(texel(random)), int16_t(texel(random))};
        }
    return faces;
}
