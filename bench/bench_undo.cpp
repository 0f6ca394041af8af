// The undo step of a command: the snapshot taken before it (a copy of the vertex and face
// arrays) and the comparison after it that decides whether the step is kept, on grid tori
// of about 10 thousand, 100 thousand and one million faces, best of 9 runs.
//
// Output, one line per figure:
//   undo op=OP faces=F vertices=V seconds=S
// OP is snapshot (copy_geometry into fresh memory) or compare (same_geometry of an
// unchanged object, the full length of both arrays).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench_torus.h"
#include "panel/undo/undo_geometry_part.h"

namespace {

template <typename F>
double best_of(int runs, F&& f) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

}  // namespace

int main() {
    const uint32_t sizes[][2] = {{100, 50}, {500, 100}, {1000, 500}};
    for (const auto& size : sizes) {
        BenchMesh mesh = make_bench_torus(size[0], size[1]);
        MeshObject object;
        object.vertex_count = uint32_t(mesh.vertices.size());
        object.face_count = uint32_t(mesh.faces.size());
        object.vertices = mesh.vertices.data();
        object.faces = mesh.faces.data();
        // Each run snapshots into fresh memory, as a command does.
        const double snapshot = best_of(9, [&] {
            GeometryPart s;
            copy_geometry(object, s);
        });
        GeometryPart kept;
        copy_geometry(object, kept);
        bool same = true;
        const double compare = best_of(9, [&] { same = same && same_geometry(object, kept); });
        if (!same) return 1;
        std::printf("undo op=snapshot faces=%u vertices=%u seconds=%.6f\n", object.face_count,
                    object.vertex_count, snapshot);
        std::printf("undo op=compare faces=%u vertices=%u seconds=%.6f\n", object.face_count,
                    object.vertex_count, compare);
    }
    return 0;
}
