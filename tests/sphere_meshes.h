// Closed spheres for the tests and the benchmarks of the mesh passes, built into any
// struct with `vertices` (Float3) and `faces` (Face) vectors.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "geometry/mesh_elements.h"

// A closed UV sphere of radius r: a vertex at each pole, rings - 1 circles of `segments`
// vertices between them; a fan at each pole and two faces per quad, all turning outwards
// (rings * segments * 2 - 2 * segments faces).
template <typename Mesh>
Mesh make_uv_sphere_mesh(uint32_t rings, uint32_t segments, float r = 1.0f) {
    Mesh mesh;
    const double pi = 3.141592653589793;
    mesh.vertices.push_back({0, 0, r});
    for (uint32_t i = 1; i < rings; ++i)
        for (uint32_t j = 0; j < segments; ++j) {
            const double t = pi * i / rings, p = 2 * pi * j / segments;
            mesh.vertices.push_back({float(r * std::sin(t) * std::cos(p)),
                                     float(r * std::sin(t) * std::sin(p)), float(r * std::cos(t))});
        }
    mesh.vertices.push_back({0, 0, -r});
    const uint32_t south = uint32_t(mesh.vertices.size() - 1);
    auto at = [segments](uint32_t i, uint32_t j) { return 1 + (i - 1) * segments + j % segments; };
    for (uint32_t j = 0; j < segments; ++j) mesh.faces.push_back({0, at(1, j), at(1, j + 1)});
    for (uint32_t i = 1; i + 1 < rings; ++i)
        for (uint32_t j = 0; j < segments; ++j) {
            mesh.faces.push_back({at(i, j), at(i + 1, j), at(i + 1, j + 1)});
            mesh.faces.push_back({at(i, j), at(i + 1, j + 1), at(i, j + 1)});
        }
    for (uint32_t j = 0; j < segments; ++j)
        mesh.faces.push_back({south, at(rings - 1, j + 1), at(rings - 1, j)});
    return mesh;
}

// A closed geodesic sphere of radius r: every face of an icosahedron split into n * n
// faces, the points pushed out onto the sphere; 20 n^2 faces, 10 n^2 + 2 vertices, all
// turning outwards. A point on a shared side is computed from the icosahedron corners in
// one fixed order, so the faces on both sides name the same vertex.
template <typename Mesh>
Mesh make_geodesic_sphere_mesh(uint32_t n, float r = 1.0f) {
    const double g = (1.0 + std::sqrt(5.0)) / 2.0;
    const double corners[12][3] = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                                   {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    const uint32_t icosahedron[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                         {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    Mesh mesh;
    std::map<std::tuple<double, double, double>, uint32_t> index;
    std::vector<uint32_t> grid;
    for (const auto& face : icosahedron) {
        // Point (i, j) of the face: weights n - i - j, i, j on its corners.
        grid.assign(size_t(n + 1) * (n + 1), 0);
        for (uint32_t i = 0; i <= n; ++i)
            for (uint32_t j = 0; i + j <= n; ++j) {
                std::pair<uint32_t, uint32_t> w[3] = {{face[0], n - i - j}, {face[1], i}, {face[2], j}};
                std::sort(w, w + 3);
                double p[3] = {0, 0, 0};
                for (const auto& [corner, weight] : w)
                    for (int k = 0; k < 3; ++k) p[k] += double(weight) * corners[corner][k];
                const double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
                const auto key = std::make_tuple(p[0] / length, p[1] / length, p[2] / length);
                auto [it, fresh] = index.emplace(key, uint32_t(mesh.vertices.size()));
                if (fresh)
                    mesh.vertices.push_back({float(r * std::get<0>(key)), float(r * std::get<1>(key)),
                                             float(r * std::get<2>(key))});
                grid[i * (n + 1) + j] = it->second;
            }
        auto at = [&](uint32_t i, uint32_t j) { return grid[i * (n + 1) + j]; };
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = 0; i + j < n; ++j) {
                mesh.faces.push_back({at(i, j), at(i + 1, j), at(i, j + 1)});
                if (i + j + 1 < n) mesh.faces.push_back({at(i + 1, j), at(i + 1, j + 1), at(i, j + 1)});
            }
    }
    return mesh;
}
