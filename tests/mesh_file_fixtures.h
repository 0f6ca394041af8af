// Small hand-made mesh files for the reader tests, and comparisons of what they read to.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "objfiles/mesh_files.h"

using Bytes = std::vector<uint8_t>;

inline Bytes text_bytes(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Appends `value` in little- or big-endian byte order.
template <typename T>
void put_value(Bytes& b, T value, bool big_endian = false) {
    uint8_t raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i) b.push_back(raw[big_endian ? sizeof(T) - 1 - i : i]);
}

inline bool same_bits(const Float3& a, const Float3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

inline bool operator==(const Face& a, const Face& b) { return a.a == b.a && a.b == b.b && a.c == b.c; }

inline std::ostream& operator<<(std::ostream& out, const Face& f) {
    return out << "(" << f.a << ", " << f.b << ", " << f.c << ")";
}

// Every face of a read names vertices that exist.
inline void expect_indices_in_range(const MeshData& mesh) {
    for (const Face& f : mesh.faces) {
        ASSERT_LT(f.a, mesh.vertices.size());
        ASSERT_LT(f.b, mesh.vertices.size());
        ASSERT_LT(f.c, mesh.vertices.size());
    }
}

inline void expect_vertices(const MeshData& mesh, const std::vector<Float3>& expected) {
    ASSERT_EQ(mesh.vertices.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_FLOAT_EQ(mesh.vertices[i].x, expected[i].x) << "vertex " << i;
        EXPECT_FLOAT_EQ(mesh.vertices[i].y, expected[i].y) << "vertex " << i;
        EXPECT_FLOAT_EQ(mesh.vertices[i].z, expected[i].z) << "vertex " << i;
    }
}

// A binary STL of the given triangles (corners as listed; normals zero).
inline Bytes binary_stl(const std::vector<std::array<Float3, 3>>& triangles, uint32_t stated_count,
                        const char* header = "test") {
    Bytes b(80, ' ');
    std::memcpy(b.data(), header, std::strlen(header));
    put_value<uint32_t>(b, stated_count);
    for (const auto& t : triangles) {
        for (int k = 0; k < 3; ++k) put_value<float>(b, 0.0f);
        for (const Float3& c : t) {
            put_value(b, c.x);
            put_value(b, c.y);
            put_value(b, c.z);
        }
        put_value<uint16_t>(b, 0);
    }
    return b;
}
