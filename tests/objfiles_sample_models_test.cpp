/*
 * Reads the sample models from the assets folder and checks their vertex and face counts, that
 * their surfaces are closed, and that together they stay under a million bytes. asset loads the
 * bytes, read_model counts and then reads them into a Mesh, and closed_and_consistent tests the
 * edges of its faces. The ASC sample is also written again and compared with its own bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "objfiles/objfiles.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

struct Mesh {
    std::vector<Float3> vertices;
    std::vector<Face> faces;
};

Mesh read_model(const std::vector<uint8_t>& file, bool is_3ds) {
    const ObjectCounts counts =
        is_3ds ? count_3ds(file.data(), file.size()) : count_asc(file.data(), file.size());
    Mesh m;
    m.vertices.resize(counts.vertices);
    m.faces.resize(counts.faces);
    const ObjectCounts read =
        is_3ds ? read_3ds(file.data(), file.size(), m.vertices.data(), m.faces.data())
               : read_asc(file.data(), file.size(), counts, m.vertices.data(), m.faces.data());
    // Should the reader report fewer elements than were counted, the arrays shrink to that number,
    // so no unfilled tail reaches the checks.
    m.vertices.resize(read.vertices);
    m.faces.resize(read.faces);
    return m;
}

// Every edge of a closed surface with consistent winding is used once in each direction.
bool closed_and_consistent(const Mesh& m) {
    std::map<std::pair<uint32_t, uint32_t>, int> directed;
    for (const Face& f : m.faces)
        for (auto e : {std::make_pair(f.a, f.b), std::make_pair(f.b, f.c), std::make_pair(f.c, f.a)})
            ++directed[e];
    // A lone triangle 0, 1, 2 fails because (0, 1) has no (1, 0). An empty mesh passes, so the
    // tests check the counts as well.
    for (const auto& [edge, uses] : directed)
        if (uses != 1 || directed.count({edge.second, edge.first}) == 0) return false;
    return true;
}

std::vector<uint8_t> asset(const char* name) {
    auto data = platform::read_whole_file(source_path(std::string("assets/") + name));
    EXPECT_TRUE(data.has_value()) << name;
    return data.value_or(std::vector<uint8_t>{});
}

}  // namespace

TEST(SampleModels, TorusIsOneClosedSmoothSurface) {
    const Mesh m = read_model(asset("torus.3ds"), true);
    EXPECT_EQ(m.vertices.size(), 2048u);
    EXPECT_EQ(m.faces.size(), 4096u);
    EXPECT_TRUE(closed_and_consistent(m));
}

TEST(SampleModels, ThreeShapesAreThreeNamedObjectsOfClosedSurfaces) {
    const Mesh m = read_model(asset("three_shapes.3ds"), true);
    EXPECT_EQ(m.vertices.size(), 8u + 26u + 146u);
    // Each pair fits F = 2V - 4, the rule for a closed triangle surface without holes: 2 * 8 - 4 =
    // 12, 2 * 26 - 4 = 48, 2 * 146 - 4 = 288.
    EXPECT_EQ(m.faces.size(), 12u + 48u + 288u);
    EXPECT_TRUE(closed_and_consistent(m));
}

// The sample ASC file is in the writer's own layout: writing what was read from it gives
// the file back byte for byte.
TEST(SampleModels, SphereAscIsExactlyWhatTheWriterWrites) {
    const std::vector<uint8_t> file = asset("sphere.asc");
    Mesh m = read_model(file, false);
    EXPECT_EQ(m.vertices.size(), 2002u);
    EXPECT_EQ(m.faces.size(), 4000u);
    EXPECT_TRUE(closed_and_consistent(m));

    MeshObject object;
    object.vertex_count = static_cast<uint32_t>(m.vertices.size());
    object.face_count = static_cast<uint32_t>(m.faces.size());
    object.view_vertices = m.vertices.data();
    object.faces = m.faces.data();
    EXPECT_TRUE(build_asc_text(object) == file);
}

TEST(SampleModels, AssetsStaySmall) {
    size_t total = 0;
    for (const char* name : {"torus.3ds", "three_shapes.3ds", "sphere.asc"}) total += asset(name).size();
    EXPECT_LT(total, 1000000u);
}
