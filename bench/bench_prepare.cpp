// Object preparation on generated grid tori of about 10 thousand, 100 thousand and one
// million faces: the whole prepare_object and each of its steps, best of N runs.
//
// Output, one line per figure:
//   prepare faces=F vertices=V step=STEP seconds=S
// STEP is fit, face_normals, vertex_normals, tex_coords, tex_coords_sph, edges or total.
// The normal passes run as prepare_object runs them (four workers at these sizes).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "geometry/vector_math.h"
#include "mesh/build_edges.h"
#include "mesh/normals.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "services/worker_group.h"

namespace {

struct Torus {
    uint32_t rings, segments;
};

// Fills the object with a grid closed in both directions and leaves the unfitted corner positions
// in `positions`, which main copies back before runs that move the vertices.
void make_torus(MeshObject& object, const Torus& t, std::vector<Float3>& positions) {
    const double two_pi = 6.283185307179586;
    positions.clear();
    for (uint32_t i = 0; i < t.rings; ++i) {
        for (uint32_t j = 0; j < t.segments; ++j) {
            double u = two_pi * i / t.rings, v = two_pi * j / t.segments;
            double r = 20.0 + 7.0 * std::cos(v);
            positions.push_back(
                {float(r * std::cos(u)), float(r * std::sin(u)), float(7.0 * std::sin(v)) + 5.0f});
        }
    }
    // Every grid point owns one cell of two triangles, since both directions wrap round: 50 rings
    // by 100 segments give 5,000 vertices and 10,000 faces. Both counts are set before the
    // allocation, which gets them through the object.
    object.vertex_count = t.rings * t.segments;
    object.face_count = 2 * object.vertex_count;
    allocate_object_arrays(object, false, Feedback{});
    // 12 bytes is one vertex, three 4-byte floats.
    std::memcpy(object.vertices, positions.data(), 12 * positions.size());
    uint32_t f = 0;
    for (uint32_t i = 0; i < t.rings; ++i) {
        for (uint32_t j = 0; j < t.segments; ++j) {
            // The remainders join the last ring and segment to the first, so no border is left.
            // With 50 by 100, the cell (49, 99) has a = 4999, b = 99, c = 0 and d = 4900.
            auto index = [&](uint32_t a, uint32_t b) {
                return (a % t.rings) * t.segments + (b % t.segments);
            };
            uint32_t a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
            // Both triangles share the diagonal a-c and run the same way round, so the whole
            // surface has one orientation.
            object.faces[f++] = {a, b, c};
            object.faces[f++] = {a, c, d};
        }
    }
}

// Best of `runs` timings of `work`; `reset` runs before each, untimed.
double best_of(int runs, const std::function<void()>& reset, const std::function<void()>& work) {
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        reset();
        auto start = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        // The shortest run is kept, because other load on the machine can only lengthen a run.
        best = std::min(best, elapsed.count());
    }
    return best;
}

// `count` is the number of elements the pass works on, faces or vertices, and alone decides
// between one direct call on this thread and four workers that each take one part.
void normal_pass(MeshObject& object, void (*pass)(MeshObject&, int), uint32_t count) {
    if (count < PREPARE_THREAD_THRESHOLD) {
        pass(object, ALL_PARTS);
    } else {
        run_worker_group(4, [&object, pass](int part) { pass(object, part); });
    }
}

}  // namespace

int main() {
    const Torus sizes[] = {{50, 100}, {250, 200}, {1000, 500}};
    for (const Torus& size : sizes) {
        MeshObject object;
        std::vector<Float3> positions;
        make_torus(object, size, positions);
        // The largest torus has exactly 1,000,000 faces, so it gets 5 runs and the smaller two get
        // 10.
        int runs = object.face_count >= 1000000 ? 5 : 10;
        // The fit changes the vertices in place; without this copy, each run after the first would
        // fit an already fitted object.
        auto restore = [&] { std::memcpy(object.vertices, positions.data(), 12 * positions.size()); };
        auto nothing = [] {};
        Feedback quiet;

        struct Figure {
            const char* step;
            double seconds;
        };
        std::vector<Figure> figures;
        figures.push_back(
            {"fit", best_of(runs, restore, [&] { fit_to_unit_box(object.vertex_count, object.vertices); })});
        // From here to the edges nothing is reset: these steps work on the vertices as the last
        // fit run left them, and each repeat overwrites its own results.
        figures.push_back({"face_normals", best_of(runs, nothing, [&] {
                               normal_pass(object, compute_face_normals, object.face_count);
                           })});
        figures.push_back({"vertex_normals", best_of(runs, nothing, [&] {
                               normal_pass(object, compute_vertex_normals, object.vertex_count);
                           })});
        figures.push_back({"tex_coords", best_of(runs, nothing, [&] { compute_tex_coords(object, 0); })});
        figures.push_back({"tex_coords_sph", best_of(runs, nothing, [&] { compute_tex_coords(object, 3); })});
        figures.push_back(
            {"edges", best_of(runs, nothing, [&] { object.edge_count = build_edges(object, quiet); })});
        // Timed as one call from the unfitted positions, not added up from the figures above.
        figures.push_back(
            {"total", best_of(runs, restore, [&] { prepare_object(object, 0, false, quiet); })});
        for (const Figure& figure : figures) {
            std::printf("prepare faces=%u vertices=%u step=%s seconds=%.6f\n", object.face_count,
                        object.vertex_count, figure.step, figure.seconds);
        }
        std::fflush(stdout);
        // The next size starts with a new object, so this one's blocks are released here.
        release_object_arrays(object, false);
    }
    return 0;
}
