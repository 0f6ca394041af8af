// Small meshes for the mesh-pass tests, held in real object blocks.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "mesh/mesh_object.h"
#include "mesh/object_storage.h"
#include "services/feedback.h"
#include "sphere_meshes.h"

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

inline TestMesh make_uv_sphere(uint32_t rings, uint32_t segments, float r = 1.0f) {
    return make_uv_sphere_mesh<TestMesh>(rings, segments, r);
}
inline TestMesh make_geodesic_sphere(uint32_t n, float r = 1.0f) {
    return make_geodesic_sphere_mesh<TestMesh>(n, r);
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
