// The cost of progress reports: each pass that reports, run on a one-million-face grid
// torus with no progress channel and with one whose bar is drawn on this (the window)
// thread by a routine that does nothing, best of 7 runs each, the runs of the two taken in
// turn so that the machine's load falls on both alike.
//
// Output, one line per figure:
//   progress pass=PASS faces=F channel=none|on seconds=S
//   progress pass=PASS overhead=R
//   progress op=report calls=N seconds_per_call=S
// R is (on - none) / none; below 0.01 the reports cost under 1% of the pass. On a loaded
// machine R swings by several percent either way from run to run, so the last line times
// the report itself (on the window thread, the costlier side): a pass makes one report per
// 4096 elements (per probe direction for the inside faces). PASS is
// redundant_vertices (reports from this thread), collided_edges (reports from every
// share of the fan-out) or inside_faces (a 100-thousand-face torus, one report per
// probe direction).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <thread>
#include <vector>

#include "bench_torus.h"
#include "mesh/analysis.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "mesh/repair.h"

namespace {

void load(MeshObject& object, const BenchMesh& mesh) {
    release_object_arrays(object, false);
    object.vertex_count = uint32_t(mesh.vertices.size());
    object.face_count = uint32_t(mesh.faces.size());
    allocate_object_arrays(object, false, Feedback{});
    std::copy(mesh.vertices.begin(), mesh.vertices.end(), object.vertices);
    std::copy(mesh.faces.begin(), mesh.faces.end(), object.faces);
    prepare_derived_arrays(object, 0, false, Feedback{});
}

double timed(const std::function<void()>& reset, const std::function<void()>& work) {
    reset();
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    return elapsed.count();
}

// Best of 7 for the pass without and with the channel, alternating.
void compare(const char* pass, uint32_t faces, const Feedback& quiet, const Feedback& reporting,
             const std::function<void()>& reset, const std::function<void(const Feedback&)>& work) {
    double none = 1e30, on = 1e30;
    for (int r = 0; r < 7; ++r) {
        // Which goes first changes from round to round.
        if (r % 2) none = std::min(none, timed(reset, [&] { work(quiet); }));
        on = std::min(on, timed(reset, [&] { work(reporting); }));
        if (r % 2 == 0) none = std::min(none, timed(reset, [&] { work(quiet); }));
    }
    std::printf("progress pass=%s faces=%u channel=none seconds=%.6f\n", pass, faces, none);
    std::printf("progress pass=%s faces=%u channel=on seconds=%.6f\n", pass, faces, on);
    std::printf("progress pass=%s overhead=%.4f\n", pass, (on - none) / none);
    std::fflush(stdout);
}

}  // namespace

int main() {
    ProgressChannel channel;
    channel.window_thread = std::this_thread::get_id();
    channel.show = [](uint64_t, uint64_t) {};
    Feedback quiet, reporting;
    reporting.progress = &channel;

    const BenchMesh big = make_bench_torus(1000, 500);
    MeshObject object;
    AnalysisResults results;
    // The weld changes the object: each run starts from the torus again.
    compare(
        "redundant_vertices", uint32_t(big.faces.size()), quiet, reporting, [&] { load(object, big); },
        [&](const Feedback& f) { remove_redundant_vertices(object, 0.0009f, false, f); });

    load(object, big);
    compare(
        "collided_edges", object.face_count, quiet, reporting,
        [&] {
            release_collided_edge_bits(results);
            results.collided_edge_bits =
                static_cast<uint8_t*>(obtain_object_block(uint64_t(object.edge_count) / 8 + 32, quiet));
        },
        [&](const Feedback& f) { find_collided_edges(object, results, f); });
    release_collided_edge_bits(results);

    const BenchMesh mid = make_bench_torus(320, 160);
    compare(
        "inside_faces", uint32_t(mid.faces.size()), quiet, reporting, [&] { load(object, mid); },
        [&](const Feedback& f) { remove_inside_faces(object, f); });
    release_object_arrays(object, false);

    constexpr int CALLS = 10000000;
    reporting.progress_begin(CALLS);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < CALLS; ++i) reporting.progress_step();
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("progress op=report calls=%d seconds_per_call=%.10f\n", CALLS, elapsed.count() / CALLS);
    return 0;
}
