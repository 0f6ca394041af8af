// The cost per face of the texture and two-map fillers (draw models 3 to 8) on the faces a
// million-face mesh gives: one to four rows, a few pixels wide, each beside the last, with
// texture and map coordinates that change slowly from face to face. One thread, the fillers
// alone (no transform, no front end), best of many passes over the same faces, both the
// fillers as drawn and their row-walked twins. One line per figure:
//   bench_small_triangles model=M form=direct|walked faces=N ns_per_face=X
// Arguments, all optional: the number of passes (default 300) and the one model to run
// (3, 4, 6, 7 or 8; model 5 is model 3's filler with another map). Run it pinned:
// taskset -c 2 ./bench_small_triangles
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "maps/maps.h"
#include "raster/fillers.h"
#include "raster/integer_fillers.h"

namespace {

constexpr int W = 848;
constexpr int H = 924;

struct BenchFace {
    ScreenPoint points[3];
    int16_t depths[3];
    TexCoord tex[3];
    MapPosition positions[3];
    VertexColorDepth colours[3];
};

std::vector<BenchFace> make_faces(int count) {
    std::mt19937 engine(5);
    std::vector<BenchFace> faces(count);
    int x = 10, y = 10;
    for (BenchFace& f : faces) {
        if (++x > 400) {
            x = 10;
            y = y + 3 > H - 8 ? 10 : y + 3;
        }
        const int rows = 1 + int(engine() % 4);
        f.points[0] = make_screen_point(int16_t(x), int16_t(y));
        f.points[1] =
            make_screen_point(int16_t(x + int(engine() % 5) - 2), int16_t(y + int(engine() % (rows + 1))));
        f.points[2] = make_screen_point(int16_t(x + int(engine() % 5) - 2), int16_t(y + rows));
        for (int k = 0; k < 3; ++k) {
            f.depths[k] = int16_t(engine() % 2000);
            f.tex[k] = TexCoord{int16_t(x + engine() % 3), int16_t(y / 2 + engine() % 3)};
            f.positions[k] = MapPosition{int16_t(x / 2 + engine() % 3), int16_t(y / 2 + engine() % 3)};
            f.colours[k] = VertexColorDepth{int16_t(engine() % 255), int16_t(engine() % 255),
                                            int16_t(engine() % 255), f.depths[k]};
        }
    }
    return faces;
}

struct Buffers {
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H);
    std::vector<int32_t> depth = std::vector<int32_t>(W * H);
    std::vector<uint32_t> texture = std::vector<uint32_t>(MAP_TEXELS, 0x00C08040u);
    std::vector<uint32_t> environment = std::vector<uint32_t>(MAP_TEXELS, 0x004080C0u);
    std::vector<uint8_t> bump = std::vector<uint8_t>(MAP_TEXELS);
    Buffers() {
        for (int i = 0; i < MAP_TEXELS; ++i) bump[i] = uint8_t((i * 37) >> 3);
    }
};

void draw(int model, bool walked, const BenchFace& f, Buffers& b) {
    const RasterTarget target{b.frame.data(), b.depth.data(), W, 0, H};
    switch (model) {
    case 3:
        (walked ? fill_texture_triangle_walked : fill_texture_triangle)(f.points, f.tex, f.depths,
                                                                        b.environment.data(), target);
        break;
    case 4:
        (walked ? fill_bump_triangle_walked : fill_bump_triangle)(
            f.points, f.tex, f.positions, f.depths, b.environment.data(), b.bump.data(), target);
        break;
    case 6:
        (walked ? fill_gouraud_texture_triangle_walked : fill_gouraud_texture_triangle)(
            f.points, f.colours, f.tex, b.texture.data(), target);
        break;
    case 7:
        (walked ? fill_environment_texture_triangle_walked : fill_environment_texture_triangle)(
            f.points, f.tex, f.positions, f.depths, b.environment.data(), b.texture.data(), target);
        break;
    default:
        (walked ? fill_bump_texture_triangle_walked : fill_bump_texture_triangle)(
            f.points, f.tex, f.positions, f.depths, f.tex, b.environment.data(), b.bump.data(),
            b.texture.data(), target);
        break;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const int only = argc > 2 ? std::atoi(argv[2]) : -1;
    const std::vector<BenchFace> faces = make_faces(20000);
    Buffers buffers;
    for (int model : {3, 4, 6, 7, 8}) {
        if (only >= 0 && model != only) continue;
        for (bool walked : {false, true}) {
            double best = 1e30;
            for (int pass = 0; pass < passes; ++pass) {
                std::fill(buffers.depth.begin(), buffers.depth.end(), INT32_MAX);
                const auto start = std::chrono::steady_clock::now();
                for (const BenchFace& f : faces) draw(model, walked, f, buffers);
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                best = std::min(best, seconds);
            }
            std::printf("bench_small_triangles model=%d form=%s faces=%zu ns_per_face=%.1f\n", model,
                        walked ? "walked" : "direct", faces.size(), best * 1e9 / double(faces.size()));
        }
    }
    return 0;
}
