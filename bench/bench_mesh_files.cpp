// Loading and saving the interchange formats on generated grid tori of about 10 thousand,
// 100 thousand and one million faces, best of N runs.
//
// load: read the file from disk, parse it (and weld the corners for STL), fill the object's
// blocks and prepare the object, as opening a file in the program does.
// save: build the file image and write it to disk.
//
// Output, one line per figure:
//   mesh_file format=FORMAT faces=F vertices=V step=STEP seconds=S bytes=B
// FORMAT is stl, ply or obj; STEP is load, parse or save.
//
// Then glTF files of many small parts, whose reading must stay linear in their number:
// one mesh of 80,000 one-triangle primitives, and 80,000 nodes naming one one-triangle
// mesh (parse only):
//   mesh_file format=gltf-primitives faces=F vertices=V step=parse seconds=S bytes=B
//   mesh_file format=gltf-instances faces=F vertices=V step=parse seconds=S bytes=B
// The argument "gltf" runs these alone.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "objfiles/mesh_files.h"
#include "platform/platform.h"

namespace {

// The tube's centre runs at radius 20, the tube's own radius is 7 and the whole is lifted by 5, so
// z goes from -2 to 12. Each vertex is stored once and shared by six faces, the sharing that
// welding has to recover from STL corners.
MeshData make_torus(uint32_t rings, uint32_t segments) {
    const double two_pi = 6.283185307179586;
    MeshData m;
    for (uint32_t i = 0; i < rings; ++i)
        for (uint32_t j = 0; j < segments; ++j) {
            const double u = two_pi * i / rings, v = two_pi * j / segments;
            const double r = 20.0 + 7.0 * std::cos(v);
            m.vertices.push_back(
                {float(r * std::cos(u)), float(r * std::sin(u)), float(7.0 * std::sin(v)) + 5.0f});
        }
    // The modulo joins the last ring and segment to the first: for 50 x 100, index(50, 100) gives
    // 0.
    auto index = [&](uint32_t a, uint32_t b) { return (a % rings) * segments + (b % segments); };
    for (uint32_t i = 0; i < rings; ++i)
        for (uint32_t j = 0; j < segments; ++j) {
            const uint32_t a = index(i, j), b = index(i + 1, j), c = index(i + 1, j + 1), d = index(i, j + 1);
            m.faces.push_back({a, b, c});
            m.faces.push_back({a, c, d});
        }
    return m;
}

// Nothing is reset between runs, so work has to set up its own starting state, and that set-up
// counts in the time.
double best_of(int runs, const std::function<void()>& work) {
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        const auto start = std::chrono::steady_clock::now();
        work();
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        best = std::min(best, elapsed.count());
    }
    return best;
}

// The object's blocks for the mesh, then preparation, as an opened file gets them.
void fill_and_prepare(MeshObject& object, const MeshData& mesh) {
    // The load step calls this repeatedly on one object, so the blocks of the previous run go
    // first. The new counts must be in place before the allocation, which is given no other sizes.
    release_object_arrays(object, false);
    object.vertex_count = static_cast<uint32_t>(mesh.vertices.size());
    object.face_count = static_cast<uint32_t>(mesh.faces.size());
    allocate_object_arrays(object, false, Feedback{});
    // The 12 bytes are three 4-byte components, so both copies hold only while vertices and faces
    // are tightly packed triples on either side.
    std::memcpy(object.vertices, mesh.vertices.data(), 12 * mesh.vertices.size());
    std::memcpy(object.faces, mesh.faces.data(), 12 * mesh.faces.size());
    prepare_object(object, 0, false, Feedback{});
}

// A glTF document whose one buffer (embedded) holds the triangle (0, 0, 0), (1, 0, 0),
// (0, 1, 0), with `parts` one-triangle primitives in one mesh, or `parts` nodes that each
// name that mesh of one primitive.
std::string many_parts_gltf(uint32_t parts, bool as_instances) {
    // The 36 bytes of the three corners, base64.
    const std::string triangle = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAA";
    std::string primitives, nodes, roots;
    const uint32_t primitive_count = as_instances ? 1 : parts, node_count = as_instances ? parts : 1;
    for (uint32_t i = 0; i < primitive_count; ++i)
        primitives += std::string(i ? "," : "") + R"({"attributes": {"POSITION": 0}})";
    for (uint32_t i = 0; i < node_count; ++i) {
        nodes +=
            std::string(i ? "," : "") + R"({"mesh": 0, "translation": [)" + std::to_string(i) + ", 0, 0]}";
        roots += std::string(i ? "," : "") + std::to_string(i);
    }
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [)" + roots +
           R"(]}], "nodes": [)" + nodes + R"(], "meshes": [{"primitives": [)" + primitives +
           R"(]}], "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3",
           "min": [0, 0, 0], "max": [1, 1, 0]}], "bufferViews": [{"buffer": 0, "byteLength": 36}],
           "buffers": [{"byteLength": 36, "uri": "data:application/octet-stream;base64,)" +
           triangle + "\"}]}";
}

void bench_many_parts_gltf() {
    constexpr uint32_t PARTS = 80000;
    for (const bool as_instances : {false, true}) {
        const std::string text = many_parts_gltf(PARTS, as_instances);
        const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
        size_t faces = 0, vertices = 0;
        const double parse = best_of(3, [&] {
            const MeshReadResult r = read_gltf(bytes, text.size(), "");
            if (!r.ok || r.mesh.faces.size() != PARTS) std::abort();
            faces = r.mesh.faces.size();
            vertices = r.mesh.vertices.size();
        });
        std::printf("mesh_file format=%s faces=%zu vertices=%zu step=parse seconds=%.6f bytes=%zu\n",
                    as_instances ? "gltf-instances" : "gltf-primitives", faces, vertices, parse, text.size());
        std::fflush(stdout);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "gltf") == 0) {
        bench_many_parts_gltf();
        return 0;
    }
    const struct { uint32_t rings, segments; } sizes[] = {{50, 100}, {250, 200}, {1000, 500}};
    const std::string dir = "/tmp/polyvu_bench_mesh_files_" + std::to_string(getpid());
    if (!platform::write_whole_file(dir + ".probe", "", 0)) {
        std::fprintf(stderr, "can't write in /tmp\n");
        return 1;
    }
    std::remove((dir + ".probe").c_str());

    for (const auto& size : sizes) {
        const MeshData mesh = make_torus(size.rings, size.segments);
        const auto v = mesh.vertices.data();
        const auto f = mesh.faces.data();
        const auto vn = static_cast<uint32_t>(mesh.vertices.size()),
                   fn = static_cast<uint32_t>(mesh.faces.size());
        const int runs = fn >= 1000000 ? 5 : 10;

        const struct {
            const char* name;
            std::function<std::vector<uint8_t>()> build;
            std::function<MeshReadResult(const std::vector<uint8_t>&)> read;
        } formats[] = {
            {"stl", [&] { return build_stl_binary(v, vn, f, fn); },
             [](const std::vector<uint8_t>& b) { return read_stl(b.data(), b.size()); }},
            {"ply", [&] { return build_ply_binary(v, vn, f, fn); },
             [](const std::vector<uint8_t>& b) { return read_ply(b.data(), b.size()); }},
            {"obj", [&] { return build_obj_text(v, vn, f, fn); },
             [](const std::vector<uint8_t>& b) { return read_obj(b.data(), b.size()); }},
        };
        for (const auto& format : formats) {
            const std::string path = dir + "." + format.name;
            size_t bytes = 0;
            const double save = best_of(runs, [&] {
                const std::vector<uint8_t> image = format.build();
                bytes = image.size();
                if (!platform::write_whole_file(path, image.data(), image.size())) std::abort();
            });
            const std::vector<uint8_t> file = *platform::read_whole_file(path);
            const double parse = best_of(runs, [&] {
                if (format.read(file).mesh.faces.size() != fn) std::abort();
            });
            MeshObject object;
            const double load = best_of(runs, [&] {
                const std::optional<std::vector<uint8_t>> data = platform::read_whole_file(path);
                const MeshReadResult r = format.read(*data);
                if (!r.ok || r.mesh.faces.size() != fn) std::abort();
                fill_and_prepare(object, r.mesh);
            });
            release_object_arrays(object, false);
            std::remove(path.c_str());
            const struct {
                const char* step;
                double seconds;
            } figures[] = {{"load", load}, {"parse", parse}, {"save", save}};
            for (const auto& figure : figures)
                std::printf("mesh_file format=%s faces=%u vertices=%u step=%s seconds=%.6f bytes=%zu\n",
                            format.name, fn, vn, figure.step, figure.seconds, bytes);
            std::fflush(stdout);
        }
    }
    bench_many_parts_gltf();
    return 0;
}
