// The mesh report on generated meshes of about 10 thousand, 100 thousand and one million
// faces, best of N runs, on the worker pool (run it under `taskset -c 0,1` for two cores).
//
// Output, one line per figure:
//   mesh_report mesh=MESH faces=F vertices=V boundary=B components=C seconds=S
// MESH is torus (a closed grid torus) or soup (the torus with every 50th face dropped and
// every 7th flipped, so boundaries, holes and misoriented edges are many) or shuffled (the
// torus with its vertices and faces in a random order, as no cache would like them).
// An optional argument N sets the number of runs (default 5).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "mesh/mesh_report.h"
#include "mesh/object_storage.h"

namespace {

struct Mesh {
    std::vector<Float3> vertices;
    std::vector<Face> faces;
};

Mesh make_torus(uint32_t rings, uint32_t segments) {
    Mesh mesh;
    const double two_pi = 6.283185307179586;
    for (uint32_t i = 0; i < rings; ++i)
        for (uint32_t j = 0; j < segments; ++j) {
            const double u = two_pi * i / rings, v = two_pi * j / segments;
            const double r = 2.0 + 0.7 * std::cos(v);
            mesh.vertices.push_back(
                {float(r * std::cos(u)), float(r * std::sin(u)), float(0.7 * std::sin(v))});
        }
    auto index = [&](uint32_t i, uint32_t j) { return (i % rings) * segments + (j % segments); };
    for (uint32_t i = 0; i < rings; ++i)
        for (uint32_t j = 0; j < segments; ++j) {
            const uint32_t a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
            mesh.faces.push_back({a, b, c});
            mesh.faces.push_back({a, c, d});
        }
    return mesh;
}

Mesh make_soup(uint32_t rings, uint32_t segments) {
    Mesh torus = make_torus(rings, segments), soup;
    soup.vertices = torus.vertices;
    for (size_t f = 0; f < torus.faces.size(); ++f) {
        if (f % 50 == 49) continue;
        Face face = torus.faces[f];
        if (f % 7 == 3) std::swap(face.b, face.c);
        soup.faces.push_back(face);
    }
    return soup;
}

Mesh make_shuffled(uint32_t rings, uint32_t segments) {
    Mesh mesh = make_torus(rings, segments);
    std::mt19937 random(3);
    std::vector<uint32_t> order(mesh.vertices.size());
    for (uint32_t v = 0; v < order.size(); ++v) order[v] = v;
    std::shuffle(order.begin(), order.end(), random);
    std::vector<Float3> vertices(mesh.vertices.size());
    for (uint32_t v = 0; v < order.size(); ++v) vertices[order[v]] = mesh.vertices[v];
    mesh.vertices = vertices;
    for (Face& f : mesh.faces) f = {order[f.a], order[f.b], order[f.c]};
    std::shuffle(mesh.faces.begin(), mesh.faces.end(), random);
    return mesh;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const uint32_t sizes[3][2] = {{70, 72}, {224, 224}, {708, 707}};
    const char* names[3] = {"torus", "soup", "shuffled"};
    for (int kind = 0; kind < 3; ++kind)
        for (const auto& size : sizes) {
            const Mesh mesh = kind == 0   ? make_torus(size[0], size[1])
                              : kind == 1 ? make_soup(size[0], size[1])
                                          : make_shuffled(size[0], size[1]);
            MeshObject object;
            object.vertex_count = uint32_t(mesh.vertices.size());
            object.face_count = uint32_t(mesh.faces.size());
            allocate_object_arrays(object, false, Feedback{});
            std::copy(mesh.vertices.begin(), mesh.vertices.end(), object.vertices);
            std::copy(mesh.faces.begin(), mesh.faces.end(), object.faces);
            MeshReport report;
            double best = 1e30;
            for (int r = 0; r < runs; ++r) {
                const auto start = std::chrono::steady_clock::now();
                compute_mesh_report(object, report, Feedback{});
                const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
                best = std::min(best, elapsed.count());
            }
            std::printf(
                "mesh_report mesh=%s faces=%u vertices=%u boundary=%llu components=%llu seconds=%.4f\n",
                names[kind], object.face_count, object.vertex_count,
                static_cast<unsigned long long>(report.boundary_edges),
                static_cast<unsigned long long>(report.components), best);
            release_object_arrays(object, false);
        }
    return 0;
}
