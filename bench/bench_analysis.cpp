// The mesh analyses on generated grid tori of about 10 thousand, 100 thousand and one
// million faces, best of N runs.
//
// Output, one line per figure:
//   analysis pass=PASS mesh=MESH faces=F vertices=V edges=E marked=M seconds=S
// PASS is chunks, collided_edges or smooth_inside_edges. MESH is torus (closed, nothing
// crossing) or crumpled (every vertex moved by up to 0.6 of the grid step, so that many
// edges pierce neighbouring faces). M is the number of collided edges (0 for chunks).
// An optional argument runs only the passes whose name contains it.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "mesh/analysis.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"

namespace {

// The generated positions and faces, kept apart from the MeshObject so that a pass that changes
// its object can be given the same input again.
struct Mesh {
    std::vector<Float3> vertices;
    std::vector<Face> faces;
};

// Builds rings x segments vertices in row order, ring by ring, then two faces per grid cell.
// Dividing by 2.7, the sum of the radii 2.0 and 0.7, scales the unjittered torus to an outer
// radius of 1.
Mesh make_torus(uint32_t rings, uint32_t segments, float jitter_steps) {
    Mesh mesh;
    const double two_pi = 6.283185307179586;
    // The fixed seed gives every run of the program the same crumpled mesh, so that figures can be
    // compared.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    // The length of one grid step around the tube: with 50 segments about 0.0326, so a jitter of
    // 0.6 steps is about 0.0195.
    const float step = float(two_pi * 0.7 / 2.7 / segments);  // around the tube
    for (uint32_t i = 0; i < rings; ++i)
        for (uint32_t j = 0; j < segments; ++j) {
            const double u = two_pi * i / rings, v = two_pi * j / segments;
            const double r = 2.0 + 0.7 * std::cos(v);
            // The noise applies to each axis separately, so a vertex can move up to 0.6 * sqrt(3),
            // about 1.04 steps, in a straight line. With 0 jitter the torus stays exact.
            const float j3 = jitter_steps * step;
            mesh.vertices.push_back({float(r * std::cos(u) / 2.7) + j3 * noise(random),
                                     float(r * std::sin(u) / 2.7) + j3 * noise(random),
                                     float(0.7 * std::sin(v) / 2.7) + j3 * noise(random)});
        }
    // Both indices wrap, which closes the surface without duplicate seam vertices: with 100 rings
    // of 50, index(100, 50) is vertex 0.
    auto index = [&](uint32_t i, uint32_t j) { return (i % rings) * segments + (j % segments); };
    for (uint32_t i = 0; i < rings; ++i)
        for (uint32_t j = 0; j < segments; ++j) {
            const uint32_t a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
            // The two faces run along their shared diagonal a-c in opposite directions, which
            // keeps the winding consistent.
            mesh.faces.push_back({a, b, c});
            mesh.faces.push_back({a, c, d});
        }
    return mesh;
}

// The counts must be set before the allocation, which is given only the object, and the vertices
// and faces must be in place before the derived arrays are prepared from them.
void load(MeshObject& object, const Mesh& mesh) {
    release_object_arrays(object, false);
    object.vertex_count = uint32_t(mesh.vertices.size());
    object.face_count = uint32_t(mesh.faces.size());
    allocate_object_arrays(object, false, Feedback{});
    std::copy(mesh.vertices.begin(), mesh.vertices.end(), object.vertices);
    std::copy(mesh.faces.begin(), mesh.faces.end(), object.faces);
    prepare_derived_arrays(object, 0, false, Feedback{});
}

// Only work is timed; reset runs before each start of the clock. The minimum is kept because
// interference from other processes only adds time. With runs at 0 the result stays 1e30.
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

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    auto wanted = [&](const char* pass) {
        // A substring match: "edges" selects both collided_edges and smooth_inside_edges.
        return only.empty() || std::string(pass).find(only) != std::string::npos;
    };
    struct Size {
        uint32_t rings, segments;
    };
    // Faces are 2 * rings * segments: 10,000, 102,400 and 1,000,000.
    const Size sizes[] = {{100, 50}, {320, 160}, {1000, 500}};
    const struct {
        const char* name;
        float jitter_steps;
    } kinds[] = {{"torus", 0.0f}, {"crumpled", 0.6f}};
    const Feedback quiet;

    for (const Size& size : sizes) {
        for (const auto& kind : kinds) {
            const Mesh mesh = make_torus(size.rings, size.segments, kind.jitter_steps);
            // The largest torus has exactly 1,000,000 faces, so it gets 3 runs and the others 5.
            const int runs = mesh.faces.size() >= 1000000 ? 3 : 5;
            MeshObject object;
            AnalysisResults results;
            load(object, mesh);
            auto report = [&](const char* pass, uint32_t marked, double seconds) {
                std::printf("analysis pass=%s mesh=%s faces=%u vertices=%u edges=%u marked=%u seconds=%.6f\n",
                            pass, kind.name, object.face_count, object.vertex_count, object.edge_count,
                            marked, seconds);
                std::fflush(stdout);
            };

            if (wanted("chunks")) {
                const double s = best_of(
                    runs, [] {}, [&] { find_chunks(object, results, quiet); });
                report("chunks", 0, s);
            }
            if (wanted("collided_edges")) {
                const double s = best_of(
                    runs,
                    [&] {
                        release_collided_edge_bits(results);
                        // One bit per edge plus 32 spare bytes, which also cover the remainder the
                        // division drops: 15,000 edges take 1,875 + 32 = 1,907 bytes. The previous
                        // run's block is released first, so repeated runs don't pile up blocks.
                        results.collided_edge_bits = static_cast<uint8_t*>(
                            obtain_object_block(uint64_t(object.edge_count) / 8 + 32, quiet));
                    },
                    [&] { find_collided_edges(object, results, quiet); });
                report("collided_edges", results.collided_edge_count, s);
            }
            if (wanted("smooth_inside_edges")) {
                // Smoothing is given no results, so this count is only carried over from the
                // collided_edges pass to label the line.
                const uint32_t marked = results.collided_edge_count;
                // Each run starts from the generated positions again; otherwise later runs would
                // smooth an already smoothed mesh.
                const double s = best_of(
                    runs, [&] { std::copy(mesh.vertices.begin(), mesh.vertices.end(), object.vertices); },
                    [&] { smooth_inside_edges(object, quiet); });
                report("smooth_inside_edges", marked, s);
            }
            release_chunk_ids(results);
            release_collided_edge_bits(results);
            release_object_arrays(object, false);
        }
    }
    return 0;
}
