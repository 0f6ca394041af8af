// Frame time of every draw model on objects whose faces lie on top of each other: N copies
// of one face, a fan of N corners around one centre, N coincident cubes and a star polygon, in the
// default headless view of 848 x 924 with the object seen face on. Such objects must draw
// in a time that grows with their faces and pixels, not with how often they overlap. One
// line per figure:
//   bench_overlap mesh=identical|fan|cubes|star faces=F model=M workers=W ms=X
// Arguments, all optional: a scale for the sizes (1: 300,000 identical faces, a fan of
// 200,000 corners, 5,000 cubes, a star polygon of 20,000 corners), the one model to run (-1
// for all), the number of workers (0: as many as the processors the process may use), the
// one mesh to run (0..3, -1 for all).
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "maps/map_generators.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "panel/control_table.h"
#include "render/draw_models.h"
#include "render/frame_inputs.h"
#include "render/pixel_buffers.h"
#include "render/render_frame.h"
#include "render/screen_geometry.h"
#include "render/view_state.h"
#include "services/feedback.h"
#include "shell/render_settings_from_controls.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Mesh {
    std::vector<Float3> vertices;
    std::vector<Face> faces;
};

Mesh identical_faces(uint32_t n) {
    Mesh m;
    m.vertices = {{-1, -1, 0}, {1, -1, 0}, {0, 1, 0}};
    m.faces.assign(n, Face{0, 1, 2});
    return m;
}

Mesh fan(uint32_t corners) {
    Mesh m;
    m.vertices.push_back({0, 0, 0});
    for (uint32_t i = 0; i < corners; ++i) {
        const double a = 6.283185307179586 * i / corners;
        m.vertices.push_back({float(std::cos(a)), float(std::sin(a)), 0});
    }
    for (uint32_t i = 0; i < corners; ++i) m.faces.push_back({0, 1 + i, 1 + (i + 1) % corners});
    return m;
}

// A polygon of N corners on a circle, taken in star order (each corner nearly opposite the
// one before), made into a fan from its first corner as the polygon readers do: every
// triangle covers about half the disc, and no two are the same.
Mesh star_fan(uint32_t corners) {
    Mesh m;
    const uint32_t step = corners / 2 - 1;
    for (uint32_t i = 0; i < corners; ++i) {
        const double a = 6.283185307179586 * double((uint64_t(i) * step) % corners) / corners;
        m.vertices.push_back({float(std::cos(a)), float(std::sin(a)), 0});
    }
    for (uint32_t i = 1; i + 1 < corners; ++i) m.faces.push_back({0, i, i + 1});
    return m;
}

Mesh coincident_cubes(uint32_t n) {
    static const Face CUBE[12] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                  {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
    Mesh m;
    for (uint32_t c = 0; c < n; ++c) {
        for (int i = 0; i < 8; ++i)
            m.vertices.push_back({i & 4 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 1 ? 1.f : -1.f});
        for (const Face& f : CUBE) m.faces.push_back({8 * c + f.a, 8 * c + f.b, 8 * c + f.c});
    }
    return m;
}

struct Bench {
    ScreenGeometry geometry = make_screen_geometry(1280, 1024);
    ControlTable controls = make_control_table();
    ViewState view = make_view_state(geometry);
    std::unique_ptr<Maps> maps = make_maps();
    PixelBuffers buffers;
    Feedback feedback;
    MeshObject object;
    FrameInputs inputs;
    RenderSettings settings;
    int workers = 0;

    Bench() {
        buffers = allocate_pixel_buffers(geometry.view_width, geometry.view_height, maps->fur_layers);
        build_maps_at_startup(*maps);
        controls[CTRL_RUN_STOP].value = 0;
        controls[CTRL_MOT_BLUR].value = 1;
    }
    void load(const Mesh& mesh) {
        release_object_arrays(object, false);
        object = MeshObject{};
        object.vertex_count = uint32_t(mesh.vertices.size());
        object.face_count = uint32_t(mesh.faces.size());
        allocate_object_arrays(object, false, feedback);
        std::copy(mesh.vertices.begin(), mesh.vertices.end(), object.vertices);
        std::copy(mesh.faces.begin(), mesh.faces.end(), object.faces);
        prepare_object(object, 0, false, feedback);
    }
    double frame_ms(int model) {
        controls[CTRL_DR_MODEL].value = uint8_t(model);
        settings = render_settings_from_controls(controls);
        FrameContext frame{object, settings, view, geometry, buffers, *maps, feedback};
        frame.workers = workers;
        frame.inputs = &inputs;
        double best = 1e30;
        for (int run = 0; run < 3; ++run) {
            const Clock::time_point start = Clock::now();
            render_frame(frame);
            best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
            if (best > 2.0) break;  // one slow frame says enough
        }
        return best * 1000.0;
    }
};

}  // namespace

int main(int argc, char** argv) {
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int only_model = argc > 2 ? std::atoi(argv[2]) : -1;
    Bench bench;
    bench.workers = argc > 3 ? std::atoi(argv[3]) : 0;
    const int only_mesh = argc > 4 ? std::atoi(argv[4]) : -1;
    const char* names[] = {"identical", "fan", "cubes", "star"};
    const Mesh meshes[] = {identical_faces(uint32_t(300000 * scale)), fan(uint32_t(200000 * scale)),
                           coincident_cubes(uint32_t(5000 * scale)), star_fan(uint32_t(20000 * scale))};
    for (int m = 0; m < 4; ++m) {
        if (only_mesh >= 0 && m != only_mesh) continue;
        bench.load(meshes[m]);
        for (int model = 0; model < DRAW_MODEL_COUNT; ++model) {
            if (only_model >= 0 && model != only_model) continue;
            const double ms = bench.frame_ms(model);
            FrameContext probe{bench.object,  bench.settings, bench.view,    bench.geometry,
                               bench.buffers, *bench.maps,    bench.feedback};
            probe.workers = bench.workers;
            std::printf("bench_overlap mesh=%s faces=%u model=%d workers=%d ms=%.1f\n", names[m],
                        bench.object.face_count, model, frame_workers(probe), ms);
            std::fflush(stdout);
        }
    }
    release_object_arrays(bench.object, false);
    return 0;
}
