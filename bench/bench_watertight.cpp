// Orienting faces and closing holes on a grid torus of one million faces (1000 x 500 quads)
// with 2,000 small holes (a quad's two faces each, apart from each other) and 5,000 other
// faces flipped, best of 3 runs.
//
// Output, one line per figure:
//   watertight pass=PASS faces=F vertices=V seconds=S
// PASS is orient or close_holes (the pass alone), or orient_command and close_holes_command
// (the pass, fresh derived arrays and the preparation that the command runs after it).
// F and V are the counts the pass starts from. Run it with `taskset -c 0,1` for two cores.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <set>

#include "bench_torus.h"
#include "mesh/prepare_object.h"
#include "mesh/watertight.h"
#include "mesh/object_storage.h"

namespace {

void load(MeshObject& object, const BenchMesh& mesh) {
    release_object_arrays(object, false);
    object.vertex_count = uint32_t(mesh.vertices.size());
    object.face_count = uint32_t(mesh.faces.size());
    allocate_object_arrays(object, false, Feedback{});
    std::copy(mesh.vertices.begin(), mesh.vertices.end(), object.vertices);
    std::copy(mesh.faces.begin(), mesh.faces.end(), object.faces);
}

double best_of(int runs, const std::function<void()>& reset, const std::function<void()>& work) {
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        reset();
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

}  // namespace

int main() {
    const uint32_t rings = 1000, segments = 500;
    BenchMesh torus = make_bench_torus(rings, segments);
    // Holes: one quad in every other ring at four places round it, so no two share a vertex.
    std::set<uint32_t> holes;
    for (uint32_t i = 0; i < rings; i += 2)
        for (uint32_t m = 0; m < 4; ++m) holes.insert(i * segments + m * 125 + (i / 2 % 2) * 60);
    std::mt19937 random(5);
    std::set<uint32_t> flipped;
    while (flipped.size() < 5000) {
        const uint32_t f = uint32_t(random() % torus.faces.size());
        if (!holes.count(f / 2)) flipped.insert(f);
    }
    BenchMesh input;
    input.vertices = torus.vertices;
    for (uint32_t f = 0; f < torus.faces.size(); ++f) {
        if (holes.count(f / 2)) continue;
        Face face = torus.faces[f];
        if (flipped.count(f)) std::swap(face.b, face.c);
        input.faces.push_back(face);
    }
    BenchMesh oriented;  // holes only, for the hole pass
    oriented.vertices = torus.vertices;
    for (uint32_t f = 0; f < torus.faces.size(); ++f)
        if (!holes.count(f / 2)) oriented.faces.push_back(torus.faces[f]);

    MeshObject object;
    const Feedback quiet;
    auto report = [](const char* pass, const BenchMesh& mesh, double seconds) {
        std::printf("watertight pass=%s faces=%zu vertices=%zu seconds=%.6f\n", pass, mesh.faces.size(),
                    mesh.vertices.size(), seconds);
        std::fflush(stdout);
    };
    auto prepare = [&] {
        allocate_object_arrays(object, true, quiet);
        prepare_object(object, 0, false, quiet);
    };
    OrientResult orient;
    CloseHolesResult closed;
    report("orient", input,
           best_of(
               3, [&] { load(object, input); }, [&] { orient_faces(object, orient, quiet); }));
    report("orient_command", input,
           best_of(
               3, [&] { load(object, input); },
               [&] {
                   orient_faces(object, orient, quiet);
                   prepare();
               }));
    report("close_holes", oriented,
           best_of(
               3, [&] { load(object, oriented); }, [&] { close_holes(object, 0, closed, quiet); }));
    report("close_holes_command", oriented,
           best_of(
               3, [&] { load(object, oriented); },
               [&] {
                   close_holes(object, 0, closed, quiet);
                   prepare();
               }));
    std::fprintf(stderr, "orient: flipped %u faces in %u of %u components; close holes: %u holes, %u faces\n",
                 orient.flipped_faces, orient.changed_components, orient.components, closed.holes_closed,
                 closed.faces_added);
    release_object_arrays(object, false);
    return 0;
}
