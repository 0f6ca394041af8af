// Small meshes for the mesh-pass tests, held in real object blocks.
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mesh/mesh_object.h"
#include "mesh/object_storage.h"
#include "services/feedback.h"

// A MeshObject whose arrays come from allocate_object_arrays and are released at the end.
struct TestObject {
    MeshObject object;

    TestObject(const std::vector<Float3>& vertices, const std::vector<Face>& faces) {
        object.vertex_count = static_cast<uint32_t>(vertices.size());
        object.face_count = static_cast<uint32_t>(faces.size());
        allocate_object_arrays(object, false, Feedback{});
        if (!vertices.empty()) std::memcpy(object.vertices, vertices.data(), vertices.size() * 12);
        if (!faces.empty()) std::memcpy(object.faces, faces.data(), faces.size() * 12);
    }
    ~TestObject() { release_object_arrays(object, false); }
    TestObject(const TestObject&) = delete;
    TestObject& operator=(const TestObject&) = delete;

    std::vector<Edge> edges() const {
        if (!object.edges) return {};
        return std::vector<Edge>(object.edges, object.edges + object.edge_count);
    }
};

struct TestMesh {
    std::vector<Float3> vertices;
    std::vector<Face> faces;
};

// A closed grid torus: rings x segments quads, two faces each; every side is shared by
// exactly two faces. Vertex positions get a deterministic jitter of up to `jitter`.
inline TestMesh make_torus(uint32_t rings, uint32_t segments, float jitter = 0.0f, uint32_t seed = 1) {
    TestMesh mesh;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    const double two_pi = 6.283185307179586;
    for (uint32_t i = 0; i < rings; ++i) {
        for (uint32_t j = 0; j < segments; ++j) {
            double u = two_pi * i / rings, v = two_pi * j / segments;
            double r = 2.0 + 0.7 * std::cos(v);
            mesh.vertices.push_back({float(r * std::cos(u)) + jitter * noise(random),
                                     float(r * std::sin(u)) + jitter * noise(random),
                                     float(0.7 * std::sin(v)) + jitter * noise(random)});
        }
    }
    auto index = [&](uint32_t i, uint32_t j) { return (i % rings) * segments + (j % segments); };
    for (uint32_t i = 0; i < rings; ++i) {
        for (uint32_t j = 0; j < segments; ++j) {
            uint32_t a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
            mesh.faces.push_back({a, b, c});
            mesh.faces.push_back({a, c, d});
        }
    }
    return mesh;
}

// A closed UV sphere of radius r: a vertex at each pole, rings - 1 circles of `segments`
// vertices between them; a fan at each pole and two faces per quad, all turning outwards
// (rings * segments * 2 - 2 * segments faces).
inline TestMesh make_uv_sphere(uint32_t rings, uint32_t segments, float r = 1.0f) {
    TestMesh mesh;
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
inline TestMesh make_geodesic_sphere(uint32_t n, float r = 1.0f) {
    const double g = (1.0 + std::sqrt(5.0)) / 2.0;
    const double corners[12][3] = {{-1, g, 0},  {1, g, 0},  {-1, -g, 0}, {1, -g, 0}, {0, -1, g},  {0, 1, g},
                                   {0, -1, -g}, {0, 1, -g}, {g, 0, -1},  {g, 0, 1},  {-g, 0, -1}, {-g, 0, 1}};
    const uint32_t icosahedron[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                         {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                         {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                         {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    TestMesh mesh;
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

// Faces with random corners among vertex_count random points (repeats and degenerate
// faces included).
inline TestMesh make_random_mesh(uint32_t vertex_count, uint32_t face_count, uint32_t seed) {
    TestMesh mesh;
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> coordinate(-5.0f, 5.0f);
    std::uniform_int_distribution<uint32_t> corner(0, vertex_count - 1);
    for (uint32_t v = 0; v < vertex_count; ++v) {
        mesh.vertices.push_back({coordinate(random), coordinate(random), coordinate(random)});
    }
    for (uint32_t f = 0; f < face_count; ++f) {
        mesh.faces.push_back({corner(random), corner(random), corner(random)});
    }
    return mesh;
}

inline bool same_bits(const void* a, const void* b, size_t bytes) {
    return bytes == 0 || std::memcmp(a, b, bytes) == 0;
}

// Records what a pass tells the user, in order: "status:TEXT", "clear", "message:TEXT".
struct FeedbackLog {
    std::vector<std::string> events;
    Feedback feedback() {
        Feedback f;
        f.show_status = [this](const char* text) { events.push_back(std::string("status:") + text); };
        f.clear_status = [this] { events.push_back("clear"); };
        f.message = [this](const char* text) { events.push_back(std::string("message:") + text); };
        return f;
    }
};
