// Frame rate of every draw model on generated tori of about 5 thousand, 100 thousand and
// 1 million faces, in the default headless screen of 1280 x 1024 (view 848 x 924), the
// object turning one step per frame. One line per figure:
//   bench_frame model=M faces=F frames=N fps=X
// and, for draw models 1 and 2, the time of each stage of the frame (best of the runs):
//   bench_frame_phase model=M faces=F workers=N phase=clear|transform|placement|front_end|raster|empty_job ms=X
// (front_end: the per-vertex inputs and the face bins; empty_job: one job of N empty
// shares, the cost of handing work to the pool)
// and draw model 2 with the normals overlays:
//   bench_frame_overlay model=2 faces=F overlay=none|face_normals|vertex_normals frames=N fps=X
//   bench_frame_overlay_ms model=2 faces=F overlay=face_normals|vertex_normals ms=X
// and draw model 2 with the mesh editor's markers drawn after each frame (a torus of
// 100,489 vertices, mesh index 3):
//   bench_frame_markers model=2 vertices=V mode=none|vert|face|edge frames=N fps=X
//   bench_frame_markers_ms model=2 vertices=V mode=vert|face|edge ms=X
//   bench_frame_note main_thread_affinity_restored=N (times a worker group had left the
//   calling thread pinned; see AffinityGuard)
// and, for every model run, where its frame time goes, from render_frame's own stage clock
// (render/frame_stage_times.h), per frame of the best run:
//   bench_frame_stage model=M faces=F workers=N stage=clear|vertices|bins|raster|overlays|waiting ms=X
// (waiting: the part of the raster stage in which a worker had no share left to draw, the
// cost of unequal shares and of the hand-over; not measured for model 20).
// Arguments, all optional: a scale for the frame counts (0.1 for a quick run), the index
// 0..3 of the one mesh to run (-1 for all), the one model to run (-1 for all), the number
// of workers (0: as many as the processors the process may use, at least two), and a mesh
// file in the software-GL peer's format (u32 V, u32 F, V x 3 f32 positions, F x 3 u32
// indices, e.g. its spheres) to run in place of the tori. Run it pinned to compare like
// with like: taskset -c 0,1 ./bench_frame
#include <sched.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "maps/map_generators.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "panel/control_table.h"
#include "panel/editors/edit_selection.h"
#include "render/draw_models.h"
#include "render/frame_inputs.h"
#include "render/frame_stage_times.h"
#include "render/overlays.h"
#include "render/pixel_buffers.h"
#include "render/rasterize_faces.h"
#include "render/render_frame.h"
#include "render/screen_geometry.h"
#include "render/view_state.h"
#include "services/feedback.h"
#include "services/worker_group.h"
#include "shell/render_settings_from_controls.h"

namespace {

using Clock = std::chrono::steady_clock;

// The affinity the benchmark was started with (taskset). If a worker group leaves the
// calling thread pinned elsewhere, every later worker would inherit that pin and the
// figures would measure the pin, not the frame: the mask is put back before each frame
// and the number of times it had changed is printed.
struct AffinityGuard {
    cpu_set_t original;
    long restored = 0;
    AffinityGuard() { sched_getaffinity(0, sizeof(original), &original); }
    void check() {
        cpu_set_t now;
        sched_getaffinity(0, sizeof(now), &now);
        if (!CPU_EQUAL(&now, &original)) {
            sched_setaffinity(0, sizeof(original), &original);
            ++restored;
        }
    }
};

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A torus of rings x segments quads, two faces each, wound so that its outside faces the
// viewer's side of the normals the preparation computes.
void make_torus(MeshObject& object, int rings, int segments, const Feedback& feedback) {
    object.vertex_count = uint32_t(rings * segments);
    object.face_count = uint32_t(2 * rings * segments);
    allocate_object_arrays(object, false, feedback);
    const double big = 1.0, small = 0.4;
    for (int i = 0; i < rings; ++i) {
        const double u = 2 * M_PI * i / rings;
        for (int j = 0; j < segments; ++j) {
            const double v = 2 * M_PI * j / segments;
            const double r = big + small * std::cos(v);
            object.vertices[i * segments + j] =
                Float3{float(r * std::cos(u)), float(r * std::sin(u)), float(small * std::sin(v))};
        }
    }
    uint32_t f = 0;
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const uint32_t a = uint32_t(i * segments + j);
            const uint32_t b = uint32_t(((i + 1) % rings) * segments + j);
            const uint32_t c = uint32_t(((i + 1) % rings) * segments + (j + 1) % segments);
            const uint32_t d = uint32_t(i * segments + (j + 1) % segments);
            object.faces[f++] = Face{a, b, c};
            object.faces[f++] = Face{a, c, d};
        }
    prepare_object(object, 0, false, feedback);
}

// A mesh in the peer's file format; false when the file can't be read or its size is not
// exactly what its counts make.
bool read_peer_mesh(MeshObject& object, const char* path, const Feedback& feedback) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) return false;
    std::vector<unsigned char> bytes;
    unsigned char chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof(chunk), file)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(file);
    uint32_t counts[2];
    if (bytes.size() < 8) return false;
    std::memcpy(counts, bytes.data(), 8);
    if (bytes.size() != 8 + 12 * uint64_t(counts[0]) + 12 * uint64_t(counts[1]) || counts[1] == 0)
        return false;
    object.vertex_count = counts[0];
    object.face_count = counts[1];
    allocate_object_arrays(object, false, feedback);
    std::memcpy(object.vertices, bytes.data() + 8, 12 * size_t(counts[0]));
    std::memcpy(object.faces, bytes.data() + 8 + 12 * size_t(counts[0]), 12 * size_t(counts[1]));
    for (uint32_t f = 0; f < object.face_count; ++f)
        if (object.faces[f].a >= counts[0] || object.faces[f].b >= counts[0] ||
            object.faces[f].c >= counts[0])
            return false;
    prepare_object(object, 0, false, feedback);
    return true;
}

struct Bench {
    ScreenGeometry geometry = make_screen_geometry(1280, 1024);
    ControlTable controls = make_control_table();
    ViewState view = make_view_state(geometry);
    std::unique_ptr<Maps> maps = make_maps();
    PixelBuffers buffers;
    Feedback feedback;
    MeshObject object;
    AffinityGuard affinity;

    Bench() {
        buffers = allocate_pixel_buffers(geometry.view_width, geometry.view_height, maps->fur_layers);
        build_maps_at_startup(*maps);
        controls[CTRL_RUN_STOP].value = 1;
        controls[CTRL_ROTARY].value = 0;
        controls[CTRL_MOT_BLUR].value = 1;
    }
    RenderSettings settings;
    FrameContext context() {
        settings = render_settings_from_controls(controls);
        FrameContext frame{object, settings, view, geometry, buffers, *maps, feedback};
        frame.workers = workers;
        frame.inputs = &inputs;
        return frame;
    }
    int workers = 0;
    FrameInputs inputs;
};

// The stages of the best run of frames_per_second, per frame.
struct StageFigures {
    double ms[FRAME_STAGE_COUNT] = {};
    double waiting_ms = 0;
};

double frames_per_second(Bench& bench, int model, int frames, int runs, StageFigures* stages = nullptr) {
    bench.controls[CTRL_DR_MODEL].value = uint8_t(model);
    double best = 1e30;
    FrameStageTimes times;
    for (int run = 0; run < runs; ++run) {
        bench.view.angle_x = bench.view.angle_y = bench.view.angle_z = 0;
        FrameContext frame = bench.context();
        times.clear();
        frame.stage_times = &times;
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < frames; ++i) {
            bench.affinity.check();
            render_frame(frame);
            advance_rotation(bench.view, bench.settings);
        }
        const double seconds = seconds_since(start);
        if (seconds < best && stages) {
            const double per_frame = 1000.0 / double(frames);
            for (int p = 0; p < FRAME_STAGE_COUNT; ++p) stages->ms[p] = times.seconds[p] * per_frame;
            const double share_ms = double(times.raster_share_ns.load()) * 1e-6 / double(frames);
            const double raster_ms = stages->ms[int(FrameStage::Raster)];
            stages->waiting_ms = model == int(DrawModel::DepthPeeling)
                                     ? 0.0
                                     : std::max(0.0, raster_ms - share_ms / frame_workers(frame));
        }
        best = std::min(best, seconds);
    }
    return frames / best;
}

void print_stages(const Bench& bench, int model, int workers, const StageFigures& stages) {
    const char* names[FRAME_STAGE_COUNT] = {"clear", "vertices", "bins", "raster", "overlays"};
    for (int p = 0; p < FRAME_STAGE_COUNT; ++p)
        std::printf("bench_frame_stage model=%d faces=%u workers=%d stage=%s ms=%.3f\n", model,
                    bench.object.face_count, workers, names[p], stages.ms[p]);
    if (model != int(DrawModel::DepthPeeling))
        std::printf("bench_frame_stage model=%d faces=%u workers=%d stage=waiting ms=%.3f\n", model,
                    bench.object.face_count, workers, stages.waiting_ms);
}

// The stages of a frame of model 1 or 2 one by one, each best of `runs` over `frames`
// frames.
void phases(Bench& bench, int model, int frames, int runs) {
    bench.controls[CTRL_DR_MODEL].value = uint8_t(model);
    FrameContext frame = bench.context();
    const int workers = frame_workers(frame);
    const size_t pixels = size_t(bench.buffers.width) * bench.buffers.height;
    const char* names[] = {"clear", "transform", "placement", "front_end", "raster", "empty_job"};
    constexpr int STAGES = 6;
    double best[STAGES] = {1e30, 1e30, 1e30, 1e30, 1e30, 1e30};
    for (int run = 0; run < runs; ++run) {
        double t[STAGES] = {0, 0, 0, 0, 0, 0};
        for (int i = 0; i < frames; ++i) {
            bench.affinity.check();
            Clock::time_point s = Clock::now();
            fill_dwords(bench.buffers.frame, pixels, 0);
            fill_dwords(bench.buffers.zbuffer, pixels, Z_CLEAR_FIXED);
            t[0] += seconds_since(s);
            s = Clock::now();
            build_view_rotation(bench.view);
            run_worker_group(workers, [&frame, workers](int k) { transform_share(frame, k, workers); });
            t[1] += seconds_since(s);
            s = Clock::now();
            place_on_screen(frame);
            t[2] += seconds_since(s);
            s = Clock::now();
            prepare_frame_inputs(frame);
            t[3] += seconds_since(s);
            s = Clock::now();
            run_worker_group(raster_share_count(frame), [&frame](int k) { rasterize_faces(frame, k); });
            t[4] += seconds_since(s);
            s = Clock::now();
            run_worker_group(workers, [](int) {});
            t[5] += seconds_since(s);
            advance_rotation(bench.view, bench.settings);
        }
        for (int p = 0; p < STAGES; ++p) best[p] = std::min(best[p], t[p] / frames);
    }
    bench.inputs.ready = false;
    for (int p = 0; p < STAGES; ++p)
        std::printf("bench_frame_phase model=%d faces=%u workers=%d phase=%s ms=%.3f\n", model,
                    bench.object.face_count, workers, names[p], best[p] * 1000.0);
}

// Draw model 2 with each kind of normals drawn over it ("Draw norm." off, tri., vert).
void overlays(Bench& bench, int frames, int runs) {
    const char* names[] = {"none", "face_normals", "vertex_normals"};
    for (int kind = 0; kind < 3; ++kind) {
        bench.controls[CTRL_DRAW_NORM].value = uint8_t(kind);
        const double fps = frames_per_second(bench, 2, frames, runs);
        std::printf("bench_frame_overlay model=2 faces=%u overlay=%s frames=%d fps=%.1f\n",
                    bench.object.face_count, names[kind], frames, fps);
        std::fflush(stdout);
    }
    bench.controls[CTRL_DRAW_NORM].value = 0;
    // The normals alone over the last frame's placed vertices, best of `runs`.
    for (int kind = 1; kind < 3; ++kind) {
        double best = 1e30;
        for (int run = 0; run < runs; ++run) {
            const Clock::time_point start = Clock::now();
            if (kind == 1)
                draw_face_normals(bench.object, bench.buffers);
            else
                draw_vertex_normals(bench.object, bench.buffers);
            best = std::min(best, seconds_since(start));
        }
        std::printf("bench_frame_overlay_ms model=2 faces=%u overlay=%s ms=%.3f\n", bench.object.face_count,
                    names[kind], best * 1000.0);
    }
}

// Draw model 2 without and with the edit markers of each mode drawn over every frame, as
// the frame loop does while "edit mesh." is not "off ".
void edit_markers(Bench& bench, int frames, int runs) {
    bench.controls[CTRL_DR_MODEL].value = 2;
    const char* names[] = {"none", "vert", "face", "edge"};
    const int w = bench.buffers.width, h = bench.buffers.height;
    for (int mode = 0; mode < 4; ++mode) {
        double best = 1e30;
        for (int run = 0; run < runs; ++run) {
            bench.view.angle_x = bench.view.angle_y = bench.view.angle_z = 0;
            FrameContext frame = bench.context();
            const Clock::time_point start = Clock::now();
            for (int i = 0; i < frames; ++i) {
                bench.affinity.check();
                render_frame(frame);
                if (mode > 0)
                    draw_edit_markers(bench.object, EditMesh(mode), bench.buffers.frame, bench.buffers.item,
                                      w, h);
                advance_rotation(bench.view, bench.settings);
            }
            best = std::min(best, seconds_since(start));
        }
        std::printf("bench_frame_markers model=2 vertices=%u mode=%s frames=%d fps=%.1f\n",
                    bench.object.vertex_count, names[mode], frames, frames / best);
        std::fflush(stdout);
    }
    // The markers alone over the last frame's placed vertices, best of `runs`.
    for (int mode = 1; mode < 4; ++mode) {
        double best = 1e30;
        for (int run = 0; run < runs; ++run) {
            const Clock::time_point start = Clock::now();
            draw_edit_markers(bench.object, EditMesh(mode), bench.buffers.frame, bench.buffers.item, w, h);
            best = std::min(best, seconds_since(start));
        }
        std::printf("bench_frame_markers_ms model=2 vertices=%u mode=%s ms=%.3f\n", bench.object.vertex_count,
                    names[mode], best * 1000.0);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const double scale = argc > 1 ? std::atof(argv[1]) : 1.0;
    const int only_mesh = argc > 2 ? std::atoi(argv[2]) : -1;
    const int only_model = argc > 3 ? std::atoi(argv[3]) : -1;
    Bench bench;
    bench.workers = argc > 4 ? std::atoi(argv[4]) : 0;
    const char* mesh_file = argc > 5 ? argv[5] : nullptr;
    const int sizes[][2] = {{50, 50}, {224, 224}, {708, 708}};
    const int frame_counts[] = {120, 24, 6};
    for (int s = 0; s < 3; ++s) {
        if (only_mesh >= 0 && s != only_mesh) continue;
        release_object_arrays(bench.object, false);
        bench.object = MeshObject{};
        int frame_count = frame_counts[s];
        if (mesh_file) {
            if (!read_peer_mesh(bench.object, mesh_file, bench.feedback)) {
                std::fprintf(stderr, "bench_frame: can't read the mesh file %s\n", mesh_file);
                return 1;
            }
            frame_count = bench.object.face_count < 50000 ? 120 : bench.object.face_count < 500000 ? 24 : 6;
        } else {
            make_torus(bench.object, sizes[s][0], sizes[s][1], bench.feedback);
        }
        const int frames = std::max(2, int(frame_count * scale));
        for (int model = 0; model < DRAW_MODEL_COUNT; ++model) {
            if (only_model >= 0 && model != only_model) continue;
            StageFigures stages;
            const double fps = frames_per_second(bench, model, frames, 5, &stages);
            const int workers = frame_workers(bench.context());
            std::printf("bench_frame model=%d faces=%u workers=%d frames=%d fps=%.1f\n", model,
                        bench.object.face_count, workers, frames, fps);
            print_stages(bench, model, workers, stages);
            std::fflush(stdout);
        }
        if (only_model < 0 || only_model == 1) phases(bench, 1, frames, 3);
        if (only_model < 0 || only_model == 2) {
            phases(bench, 2, frames, 3);
            overlays(bench, frames, 5);
        }
        std::fflush(stdout);
        if (mesh_file) break;
    }
    if (!mesh_file && (only_mesh < 0 || only_mesh == 3) && (only_model < 0 || only_model == 2)) {
        release_object_arrays(bench.object, false);
        bench.object = MeshObject{};
        make_torus(bench.object, 317, 317, bench.feedback);  // 100,489 vertices
        edit_markers(bench, std::max(2, int(24 * scale)), 5);
    }
    std::printf("bench_frame_note main_thread_affinity_restored=%ld\n", bench.affinity.restored);
    return 0;
}
