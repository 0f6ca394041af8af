// The torus the undo and progress benchmarks measure on: rings x segments vertices and
// twice as many faces, fitted inside the unit box.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "mesh/mesh_object.h"

struct BenchMesh {
    std::vector<Float3> vertices;
    std::vector<Face> faces;
};

inline BenchMesh make_bench_torus(uint32_t rings, uint32_t segments) {
    BenchMesh mesh;
    const double two_pi = 6.283185307179586;
    for (uint32_t i = 0; i < rings; ++i)
        for (uint32_t j = 0; j < segments; ++j) {
            const double u = two_pi * i / rings, v = two_pi * j / segments;
            const double r = 2.0 + 0.7 * std::cos(v);
            mesh.vertices.push_back(
                {float(r * std::cos(u) / 2.7), float(r * std::sin(u) / 2.7), float(0.7 * std::sin(v) / 2.7)});
        }
    auto index = [&](uint32_t i, uint32_t j) { return (i % rings) * segments + (j % segments); };
    for (uint32_t i = 0; i < rings; ++i)
        for (uint32_t j = 0; j < segments; ++j) {
            mesh.faces.push_back({index(i, j), index(i + 1, j), index(i + 1, j + 1)});
            mesh.faces.push_back({index(i, j), index(i + 1, j + 1), index(i, j + 1)});
        }
    return mesh;
}
