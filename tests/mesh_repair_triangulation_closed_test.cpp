// "do triang." on closed meshes: whatever part of the object the area covers, the result
// is closed again (every side in exactly two faces, once each way when the input turned
// one way), and the area of the surface is what it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "mesh/prepare_object.h"
#include "mesh/repair.h"
#include "geometry/vector_math.h"
#include "mesh_test_meshes.h"
#include "mesh/object_storage.h"
#include "test_support.h"

namespace {

// The passes of the command, in its order.
void triangulate(MeshObject& object, const TriangulationView& view) {
    const Feedback quiet;
    ASSERT_TRUE(subdivide_faces(object, view, quiet));
    object.vertex_count =
        remove_unused_vertices(object.faces, object.vertices, object.face_count, object.vertex_count, quiet);
    allocate_object_arrays(object, true, quiet);
    prepare_object(object, 0, false, quiet);
    object.face_count = remove_degenerate_faces(object.faces, object.face_count);
    remove_cracks(object, quiet);
    object.face_count = remove_degenerate_faces(object.faces, object.face_count);
    allocate_object_arrays(object, true, quiet);
    prepare_object(object, 0, false, quiet);
}

struct Closure {
    size_t open_sides = 0;       // sides in fewer or more than two faces
    size_t misturned_sides = 0;  // sides of two faces that both run the same way along them
};

Closure closure_of(const Face* faces, uint32_t count) {
    std::map<std::pair<uint32_t, uint32_t>, int> uses;  // sorted side -> +1 per lo-to-hi, +16 per hi-to-lo
    for (uint32_t f = 0; f < count; ++f) {
        const uint32_t c[3] = {faces[f].a, faces[f].b, faces[f].c};
        for (int i = 0; i < 3; ++i) {
            const uint32_t x = c[i], y = c[(i + 1) % 3];
            uses[{std::min(x, y), std::max(x, y)}] += x < y ? 1 : 16;
        }
    }
    Closure result;
    for (const auto& [side, n] : uses) {
        const int total = n % 16 + n / 16;
        if (total != 2)
            ++result.open_sides;
        else if (n != 17)
            ++result.misturned_sides;
    }
    return result;
}

double area_of(const MeshObject& o) {
    double sum = 0;
    for (uint32_t f = 0; f < o.face_count; ++f) {
        const Float3 a = o.vertices[o.faces[f].a], b = o.vertices[o.faces[f].b], c = o.vertices[o.faces[f].c];
        const double u[3] = {double(b.x) - a.x, double(b.y) - a.y, double(b.z) - a.z};
        const double v[3] = {double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
        const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        sum += 0.5 * std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    }
    return sum;
}

// A closed mesh chosen by the seed: a UV sphere, a geodesic sphere or a torus of random
// size, with its vertices jittered, then faces shuffled, corners rotated and vertices
// renumbered, so that the edge table and the face order differ from mesh to mesh.
TestMesh random_closed_mesh(uint32_t seed) {
    std::mt19937 random(seed);
    auto pick = [&random](uint32_t lo, uint32_t hi) { return lo + uint32_t(random() % (hi - lo + 1)); };
    TestMesh mesh;
    switch (seed % 3) {
    case 0: mesh = make_uv_sphere(pick(3, 14), pick(3, 20)); break;
    case 1: mesh = make_geodesic_sphere(pick(1, 5)); break;
    default: mesh = make_torus(pick(3, 16), pick(3, 12)); break;
    }
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float jitter = 0.02f * float(seed % 4);
    for (Float3& p : mesh.vertices)
        p = {p.x + jitter * unit(random), p.y + jitter * unit(random), p.z + jitter * unit(random)};
    std::shuffle(mesh.faces.begin(), mesh.faces.end(), random);
    for (Face& f : mesh.faces)
        for (uint32_t turn = random() % 3; turn > 0; --turn) f = {f.b, f.c, f.a};
    std::vector<uint32_t> order(mesh.vertices.size());
    std::iota(order.begin(), order.end(), 0u);
    std::shuffle(order.begin(), order.end(), random);
    std::vector<Float3> moved(mesh.vertices.size());
    for (size_t v = 0; v < order.size(); ++v) moved[order[v]] = mesh.vertices[v];
    mesh.vertices = moved;
    for (Face& f : mesh.faces) f = {order[f.a], order[f.b], order[f.c]};
    return mesh;
}

// A random turn, zoom and area: a part of the object, all of it or none of it.
TriangulationView random_view(std::mt19937& random) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float pi = 3.14159265f;
    float m[9];
    const float a = 2 * pi * unit(random), b = 2 * pi * unit(random), c = 2 * pi * unit(random);
    rotation_matrix(std::sin(a), std::cos(a), std::sin(b), std::cos(b), std::sin(c), std::cos(c), m);
    TriangulationView view{};
    const float x1 = 400 * unit(random), y1 = 400 * unit(random);
    view.area[0] = x1;
    view.area[1] = y1;
    view.area[2] = x1 + 50 + 500 * unit(random);
    view.area[3] = y1 + 50 + 500 * unit(random);
    view.zoom = 100 + 200 * unit(random);
    std::copy(m, m + 9, view.rotation);
    view.centre[0] = 300;
    view.centre[1] = 300;
    view.facing_only = random() % 3 == 0;
    return view;
}

// The faces of an OBJ file as the program saves it ("f a b c" lines, indices from 1).
std::vector<Face> read_obj_faces(const std::string& path) {
    std::vector<Face> faces;
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return faces;
    char line[256];
    while (std::fgets(line, sizeof line, file)) {
        unsigned a, b, c;
        if (std::sscanf(line, "f %u %u %u", &a, &b, &c) == 3) faces.push_back({a - 1, b - 1, c - 1});
    }
    std::fclose(file);
    return faces;
}

}  // namespace

TEST(TriangulationOfAClosedMesh, StaysClosedAndKeepsItsAreaOnRandomMeshesAndViews) {
    std::mt19937 views(2027);
    int partial = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        const TestMesh mesh = random_closed_mesh(seed);
        TestObject o(mesh.vertices, mesh.faces);
        prepare_object(o.object, 0, false, Feedback{});
        ASSERT_EQ(closure_of(o.object.faces, o.object.face_count).open_sides, 0u) << seed;
        const uint32_t faces_before = o.object.face_count;
        const double area_before = area_of(o.object);
        const TriangulationView view = random_view(views);
        triangulate(o.object, view);
        const Closure after = closure_of(o.object.faces, o.object.face_count);
        EXPECT_EQ(after.open_sides, 0u) << "mesh " << seed;
        EXPECT_EQ(after.misturned_sides, 0u) << "mesh " << seed;
        EXPECT_NEAR(area_of(o.object), area_before, 1e-5 * area_before) << "mesh " << seed;
        partial += o.object.face_count > faces_before && o.object.face_count < 4 * faces_before;
    }
    EXPECT_GE(partial, 20) << "most views split a part of the object";
}

TEST(TriangulationOfAClosedMesh, AFaceBesideTwoOrThreeSplitFacesIsSplitAtEveryMidpoint) {
    // Tetrahedra split in "posi" over the whole view: a face splits when one of its side
    // midpoints has z below 0. The first leaves its top face beside three split faces, the
    // second leaves each of its two top faces beside two.
    struct Case {
        const char* name;
        std::vector<Float3> corners;
        uint32_t faces_after;  // split faces give 4, an unsplit one 1 + its split neighbours
    };
    const Case cases[] = {
        {"three split neighbours",
         {{1, 0, 0.5f}, {-0.5f, 0.87f, 0.5f}, {-0.5f, -0.87f, 0.5f}, {0, 0, -1}},
         3 * 4 + 4},
        {"two split neighbours", {{1, 0, 1}, {-1, 0, 1}, {0, 1, -0.5f}, {0, -1, -0.5f}}, 2 * 4 + 2 * 3},
    };
    for (const Case& c : cases) {
        // The four faces, each turned away from the centre.
        std::vector<Face> faces = {{0, 1, 2}, {0, 1, 3}, {0, 2, 3}, {1, 2, 3}};
        Float3 centre{0, 0, 0};
        for (const Float3& p : c.corners)
            centre = {centre.x + p.x / 4, centre.y + p.y / 4, centre.z + p.z / 4};
        for (Face& f : faces) {
            const Float3 n =
                cross(vec_sub(c.corners[f.b], c.corners[f.a]), vec_sub(c.corners[f.c], c.corners[f.a]));
            if (dot(n, vec_sub(c.corners[f.a], centre)) < 0) std::swap(f.b, f.c);
        }
        TestObject o(c.corners, faces);
        prepare_derived_arrays(o.object, 0, false, Feedback{});  // not fitted: z stays as given
        TriangulationView view{{-1000, -1000, 1000, 1000}, 1.0f, {1, 0, 0, 0, 1, 0, 0, 0, 1}, {0, 0}, true};
        triangulate(o.object, view);
        const Closure after = closure_of(o.object.faces, o.object.face_count);
        EXPECT_EQ(o.object.face_count, c.faces_after) << c.name;
        EXPECT_EQ(after.open_sides, 0u) << c.name;
        EXPECT_EQ(after.misturned_sides, 0u) << c.name;
    }
}

TEST(TriangulationOfAClosedMesh, TheSampleModelsStayClosed) {
    // Through the program: the torus and the sphere of the samples (and the 482-vertex
    // sphere of the test data) at the start view and zoomed in, so that the area cuts
    // them; the saved OBJ must be closed.
    const std::string dir = make_temp_dir();
    std::vector<std::string> models = {source_path("assets/torus.3ds"), source_path("assets/sphere.asc")};
    if (testdata_dir().empty())
        std::printf("test data absent: the 482-vertex sphere is not tried\n");
    else
        models.push_back(testdata_dir() + "/asc/sphere01.asc");
    for (const std::string& model : models) {
        for (const char* zoom : {"", "key Add\nkey Add\n"}) {
            const std::string out = dir + "/triangulated.obj";
            const RunResult r =
                run_headless(std::string(zoom) + "frames 1\nkey T\nsave " + out + "\n", "'" + model + "'");
            ASSERT_EQ(r.exit_code, 0) << r.err;
            const std::vector<Face> faces = read_obj_faces(out);
            ASSERT_GT(faces.size(), 0u) << model;
            EXPECT_EQ(closure_of(faces.data(), uint32_t(faces.size())).open_sides, 0u)
                << model << (zoom[0] ? " zoomed in" : "");
        }
    }
}
