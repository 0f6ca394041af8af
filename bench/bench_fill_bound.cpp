// The pixel-bound frame of the flat and Gouraud fillers (draw models 1 and 2): a sphere of
// 1,000 faces (20 slices, 26 stacks) that fills most of the 848 x 924 view, both sides drawn,
// in 16 bands as four workers draw it. Each band clears its colour and depth rows and then
// draws its faces in face order; the view is then copied into a 1280-wide client image.
// One thread, the fillers alone (no transform, no front end), best of many passes, the time
// of each stage per frame. One line per figure:
//   bench_fill_bound model=1|2 faces=N phase=clear|draw|copy us=X
// Arguments, all optional: the number of passes (default 300) and the one model to run
// (1 or 2). Run it pinned: taskset -c 2 ./bench_fill_bound
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "mesh/object_storage.h"
#include "raster/fillers.h"
#include "render/pixel_buffers.h"

namespace {

constexpr int W = 848;
constexpr int H = 924;
constexpr int CLIENT_WIDTH = 1280;
constexpr int BANDS = 16;

struct BenchFace {
    ScreenPoint points[3];
    int16_t depths[3];
    VertexColorDepth colours[3];
    uint32_t colour;
};

struct BenchVertex {
    ScreenPoint point;
    VertexColorDepth colour;
};

// The sphere turned off its axis so that no edge runs along a row, projected with its
// outline about 420 pixels from the view's centre; colours follow the normal.
std::vector<BenchFace> make_sphere() {
    constexpr int SLICES = 20, STACKS = 26;
    const double pi = std::acos(-1.0);
    std::vector<BenchVertex> vertices;
    auto add = [&](double x, double y, double z) {
        const double ca = std::cos(0.45), sa = std::sin(0.45), cb = std::cos(0.3), sb = std::sin(0.3);
        const double y1 = y * ca - z * sa, z1 = y * sa + z * ca;
        const double x2 = x * cb + z1 * sb, z2 = -x * sb + z1 * cb;
        const double depth = 3.0 + z2, scale = 1190.0 / depth;
        BenchVertex v;
        v.point = make_screen_point(int16_t(std::lround(W / 2 + x2 * scale)),
                                    int16_t(std::lround(H / 2 - y1 * scale)));
        v.colour =
            VertexColorDepth{int16_t(std::lround(127 + 127 * x2)), int16_t(std::lround(127 + 127 * y1)),
                             int16_t(std::lround(127 - 127 * z2)), int16_t(std::lround(z2 * 16000))};
        vertices.push_back(v);
    };
    add(0, 1, 0);
    for (int s = 1; s < STACKS; ++s)
        for (int l = 0; l < SLICES; ++l) {
            const double polar = pi * s / STACKS, azimuth = 2 * pi * l / SLICES;
            add(std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth));
        }
    add(0, -1, 0);
    const int last = int(vertices.size()) - 1;
    auto ring = [](int s, int l) { return 1 + (s - 1) * SLICES + l % SLICES; };
    std::vector<BenchFace> faces;
    auto face = [&](int a, int b, int c) {
        BenchFace f;
        const int index[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            f.points[k] = vertices[size_t(index[k])].point;
            f.colours[k] = vertices[size_t(index[k])].colour;
            f.depths[k] = f.colours[k].depth;
        }
        f.colour = uint32_t(f.colours[0].blue) | uint32_t(f.colours[1].green) << 8 |
                   uint32_t(f.colours[2].red) << 16;
        faces.push_back(f);
    };
    for (int l = 0; l < SLICES; ++l) face(0, ring(1, l), ring(1, l + 1));
    for (int s = 1; s + 1 < STACKS; ++s)
        for (int l = 0; l < SLICES; ++l) {
            face(ring(s, l), ring(s + 1, l), ring(s + 1, l + 1));
            face(ring(s, l), ring(s + 1, l + 1), ring(s, l + 1));
        }
    for (int l = 0; l < SLICES; ++l) face(last, ring(STACKS - 1, l + 1), ring(STACKS - 1, l));
    return faces;
}

using Clock = std::chrono::steady_clock;

double since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main(int argc, char** argv) {
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const int only = argc > 2 ? std::atoi(argv[2]) : -1;
    const std::vector<BenchFace> faces = make_sphere();
    std::vector<uint32_t> frame(size_t(W) * H), client(size_t(CLIENT_WIDTH) * 1024);
    std::vector<int32_t> depth(size_t(W) * H);
    // Each band's faces in face order, as the frame's binning gives them.
    std::vector<std::vector<const BenchFace*>> bins(BANDS);
    for (int k = 0; k < BANDS; ++k)
        for (const BenchFace& f : faces)
            if (triangle_rows_meet_band(f.points, int16_t(H * k / BANDS), int16_t(H * (k + 1) / BANDS)))
                bins[size_t(k)].push_back(&f);
    for (int model : {1, 2}) {
        if (only >= 0 && model != only) continue;
        double best_clear = 1e30, best_draw = 1e30, best_copy = 1e30;
        for (int pass = 0; pass < passes; ++pass) {
            double clear = 0, draw = 0;
            for (int k = 0; k < BANDS; ++k) {
                const int16_t ymin = int16_t(H * k / BANDS), ymax = int16_t(H * (k + 1) / BANDS);
                const size_t first = size_t(ymin) * W, count = size_t(ymax - ymin) * W;
                Clock::time_point start = Clock::now();
                fill_dwords(frame.data() + first, count, 0);
                fill_dwords(depth.data() + first, count, Z_CLEAR_FIXED);
                clear += since(start);
                start = Clock::now();
                for (const BenchFace* f : bins[size_t(k)]) {
                    if (model == 1)
                        fill_flat_triangle(f->points, f->depths, f->colour,
                                           RasterTarget{frame.data(), depth.data(), W, ymin, ymax});
                    else
                        fill_gouraud_triangle(f->points, f->colours,
                                              RasterTarget{frame.data(), depth.data(), W, ymin, ymax});
                }
                draw += since(start);
            }
            const Clock::time_point start = Clock::now();
            for (int y = 0; y < H; ++y)
                std::memcpy(client.data() + size_t(y) * CLIENT_WIDTH, frame.data() + size_t(y) * W,
                            W * sizeof(uint32_t));
            best_copy = std::min(best_copy, since(start));
            best_clear = std::min(best_clear, clear);
            best_draw = std::min(best_draw, draw);
        }
        size_t drawn = 0;
        for (uint32_t p : frame) drawn += p != 0;
        std::printf("bench_fill_bound model=%d faces=%zu phase=clear us=%.1f\n", model, faces.size(),
                    best_clear * 1e6);
        std::printf("bench_fill_bound model=%d faces=%zu phase=draw us=%.1f\n", model, faces.size(),
                    best_draw * 1e6);
        std::printf("bench_fill_bound model=%d faces=%zu phase=copy us=%.1f\n", model, faces.size(),
                    best_copy * 1e6);
        std::printf("bench_fill_bound_note model=%d covered_pixels=%zu\n", model, drawn);
    }
    return 0;
}
