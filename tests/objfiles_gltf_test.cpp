#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "mesh_file_fixtures.h"
#include "objfiles/gltf_json_scan.h"
#include "test_support.h"

namespace {

// Packs three bytes into a 24-bit number and emits it as four 6-bit digits, high bits first.
// Absent bytes of the last group count as zero and their digits become '='. The 44-byte triangle
// buffer makes 14 full groups and one of 2 bytes, so 60 characters ending in a single '='.
std::string base64(const Bytes& b) {
    static const char* DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < b.size(); i += 3) {
        const uint32_t n = uint32_t{b[i]} << 16 | (i + 1 < b.size() ? uint32_t{b[i + 1]} << 8 : 0) |
                           (i + 2 < b.size() ? b[i + 2] : 0);
        out += DIGITS[n >> 18];
        out += DIGITS[(n >> 12) & 63];
        out += i + 1 < b.size() ? DIGITS[(n >> 6) & 63] : '=';
        out += i + 2 < b.size() ? DIGITS[n & 63] : '=';
    }
    return out;
}

// One triangle (0, 0, 0), (1, 0, 0), (0, 1, 0): 36 bytes of positions, then u16 indices
// 0, 1, 2 and two bytes of padding.
Bytes triangle_buffer() {
    Bytes b;
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) put_value(b, v);
    // The loop variable's type makes each put_value append two bytes; the fourth value is the
    // padding, taking the buffer from 42 to 44 bytes.
    for (uint16_t i : {0, 1, 2, 0}) put_value(b, i);
    return b;
}

// The glTF document around that buffer: `buffer` is its JSON object, `nodes` and `scenes`
// the scene graph.
std::string document(const std::string& buffer, const std::string& nodes, const std::string& scenes) {
    // Accessor 0 takes three 12-byte positions from bytes 0 to 35, and accessor 1 three 2-byte
    // indices from bytes 36 to 41, so this layout must change together with triangle_buffer.
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": )" + scenes + R"(, "nodes": )" + nodes +
           R"(, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
  "accessors": [
    {"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3", "min": [0, 0, 0], "max": [1, 1, 0]},
    {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
  "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
  "buffers": [)" +
           buffer + "]}";
}

std::string embedded_buffer() {
    return R"({"byteLength": 44, "uri": "data:application/octet-stream;base64,)" + base64(triangle_buffer()) +
           "\"}";
}

// A node translated by (10, 0, 0), and a node scaled by 2 whose child is moved by
// (0, 0, 5) with a matrix: the child's corners end at z = 10, twice as large.
const char* TWO_NODES = R"([{"mesh": 0, "translation": [10, 0, 0]}, {"scale": [2, 2, 2], "children": [2]},
  {"mesh": 0, "matrix": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1]}])";
// Node 2 is a child of node 1 and also the root of the second scene. Reading that scene by mistake
// would give one unscaled triangle at z = 5 instead of the six corners expected.
const char* TWO_SCENES = R"([{"nodes": [0, 1]}, {"nodes": [2]}])";

void expect_two_nodes(const MeshReadResult& r) {
    ASSERT_TRUE(r.ok) << r.error;
    // Corners come out in node order and each use of the mesh gets its own three, so the second
    // face is the first shifted by 3.
    expect_vertices(r.mesh, {{10, 0, 0}, {11, 0, 0}, {10, 1, 0}, {0, 0, 10}, {2, 0, 10}, {0, 2, 10}});
    EXPECT_EQ(r.mesh.faces, (std::vector<Face>{{0, 1, 2}, {3, 4, 5}}));
}

Bytes glb(const std::string& json, const Bytes& bin) {
    // The JSON chunk is padded with spaces, which JSON ignores, so that the next chunk starts on a
    // 4-byte boundary. The binary part gets no padding here, so callers pass a multiple of 4, such
    // as 44.
    std::string padded = json;
    while (padded.size() % 4) padded += ' ';
    Bytes b = text_bytes("glTF");
    put_value<uint32_t>(b, 2);
    put_value<uint32_t>(b, static_cast<uint32_t>(12 + 8 + padded.size() + 8 + bin.size()));
    put_value<uint32_t>(b, static_cast<uint32_t>(padded.size()));
    put_value<uint32_t>(b, 0x4E4F534A);  // "JSON"
    b.insert(b.end(), padded.begin(), padded.end());
    put_value<uint32_t>(b, static_cast<uint32_t>(bin.size()));
    put_value<uint32_t>(b, 0x004E4942);  // "BIN"
    b.insert(b.end(), bin.begin(), bin.end());
    return b;
}

void write_file(const std::string& path, const Bytes& b) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a reader opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

}  // namespace

TEST(GltfReader, TwoNodesWithTheirTransformsFromTheDefaultScene) {
    const Bytes file = text_bytes(document(embedded_buffer(), TWO_NODES, TWO_SCENES));
    expect_two_nodes(read_gltf(file.data(), file.size(), ""));
}

TEST(GltfReader, BinaryContainerWithItsBufferInTheBinChunk) {
    const Bytes file = glb(document(R"({"byteLength": 44})", TWO_NODES, TWO_SCENES), triangle_buffer());
    expect_two_nodes(read_gltf(file.data(), file.size(), ""));
}

TEST(GltfReader, RotationAndMirrorKeepTheFaceTurnedAsShown) {
    // A quarter turn about z takes (1, 0, 0) to (0, 1, 0); mirroring x reverses the
    // corners' turn, so the face's corners are swapped to keep it facing the same way.
    const char* nodes = R"([{"mesh": 0, "rotation": [0, 0, 0.70710678118654752, 0.70710678118654752]},
      {"mesh": 0, "scale": [-1, 1, 1]}])";
    const Bytes file = text_bytes(document(embedded_buffer(), nodes, R"([{"nodes": [0, 1]}])"));
    const MeshReadResult r = read_gltf(file.data(), file.size(), "");
    ASSERT_TRUE(r.ok) << r.error;
    // The rotation's rounded half square roots allow tiny errors, hence the tolerance; the mirror
    // just negates, so vertex 4 is compared exactly.
    EXPECT_NEAR(r.mesh.vertices[1].x, 0, 1e-7);
    EXPECT_NEAR(r.mesh.vertices[1].y, 1, 1e-7);
    EXPECT_NEAR(r.mesh.vertices[2].x, -1, 1e-7);
    EXPECT_EQ(r.mesh.vertices[4].x, -1);
    EXPECT_EQ(r.mesh.faces, (std::vector<Face>{{0, 1, 2}, {3, 5, 4}}));
}

TEST(GltfReader, OutsideBufferFilesOnlyByPlainNamesInTheFilesFolder) {
    const std::string dir = make_temp_dir();
    write_file(dir + "/triangle.bin", triangle_buffer());
    const std::string inside =
        document(R"({"byteLength": 44, "uri": "triangle.bin"})", TWO_NODES, TWO_SCENES);
    const Bytes file = text_bytes(inside);
    expect_two_nodes(read_gltf(file.data(), file.size(), dir));
    // Without a folder no outside file is read.
    EXPECT_FALSE(read_gltf(file.data(), file.size(), "").ok);

    const std::string sub = dir + "/models";
    ASSERT_EQ(system(("mkdir -p '" + sub + "'").c_str()), 0);
    for (const std::string& uri : std::vector<std::string>{
             "../triangle.bin", "%2E%2E/triangle.bin", "models/../../triangle.bin", dir + "/triangle.bin"}) {
        const Bytes outside =
            text_bytes(document(R"({"byteLength": 44, "uri": ")" + uri + "\"}", TWO_NODES, TWO_SCENES));
        const MeshReadResult r = read_gltf(outside.data(), outside.size(), sub);
        EXPECT_FALSE(r.ok) << uri;
        EXPECT_EQ(r.error, "glTF: buffer \"" + shortened(uri) + "\" lies outside the file's folder.");
    }
}

// Each refusal of a buffer file says what is wrong with it (it was "File not found" for
// all), checked before a byte of it is read: a 300 MB file of the wrong size is refused
// by its size alone; a FIFO is never opened. A 5,000-character name is shortened.
TEST(GltfReader, BufferFilesAreRefusedForWhatTheyAreBeforeTheyAreRead) {
    const std::string dir = make_temp_dir();
    ASSERT_EQ(mkfifo((dir + "/fifo.bin").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir + "/folder.bin").c_str(), 0700), 0);
    write_file(dir + "/big.bin", {});
    ASSERT_EQ(truncate((dir + "/big.bin").c_str(), 300000000), 0);
    const std::string long_name(5000, 'n');
    const struct {
        std::string uri;
        std::string says;
    } cases[] = {
        {"missing.bin", "glTF: buffer file \"missing.bin\" is not there."},
        {"fifo.bin", "glTF: buffer \"fifo.bin\" is a FIFO, not a file."},
        {"folder.bin", "glTF: buffer \"folder.bin\" is a folder, not a file."},
        {"big.bin", "glTF: buffer file \"big.bin\" holds 300000000 bytes, the file says 44."},
        {long_name, "glTF: buffer file \"" + std::string(29, 'n') + "..." + std::string(28, 'n') +
                        "\" can't be read: File name too long."},
    };
    for (const auto& c : cases) {
        const Bytes file =
            text_bytes(document(R"({"byteLength": 44, "uri": ")" + c.uri + "\"}", TWO_NODES, TWO_SCENES));
        const MeshReadResult r = read_gltf(file.data(), file.size(), dir);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.says);
    }
    // The library's own words are shortened too: a data URI it can't decode.
    const Bytes bad_data =
        text_bytes(document(R"({"byteLength": 44, "uri": "data:application/octet-stream;base64,)" +
                                std::string(5000, '!') + "\"}",
                            TWO_NODES, TWO_SCENES));
    const MeshReadResult r = read_gltf(bad_data.data(), bad_data.size(), dir);
    EXPECT_FALSE(r.ok);
    EXPECT_LT(r.error.size(), 200u) << r.error;
}

// Ten thousand nodes of one thousand-vertex mesh would be 120 MB of vertices from a file
// of about 200 kB: refused with a message, not allocated.
TEST(GltfReader, InstancingFarBeyondTheFilesDataIsRefused) {
    Bytes buffer;
    // 3000 floats are 1000 positions of 12 bytes; used by 10000 root nodes they would give
    // 10,000,000 vertices.
    for (int i = 0; i < 3000; ++i) put_value<float>(buffer, static_cast<float>(i % 7));
    std::string nodes = "[";
    for (int n = 0; n < 10000; ++n) nodes += std::string(n ? "," : "") + "{\"mesh\":0}";
    nodes += "]";
    std::string roots = "[{\"nodes\": [";
    for (int n = 0; n < 10000; ++n) roots += std::string(n ? "," : "") + std::to_string(n);
    roots += "]}]";
    const std::string json = R"({"asset": {"version": "2.0"}, "scenes": )" + roots + R"(, "nodes": )" +
                             nodes +
                             R"(, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],
      "accessors": [{"bufferView": 0, "componentType": 5126, "count": 1000, "type": "VEC3"}],
      "bufferViews": [{"buffer": 0, "byteLength": 12000}],
      "buffers": [{"byteLength": 12000, "uri": "data:application/octet-stream;base64,)" +
                             base64(buffer) + "\"}]}";
    const Bytes file = text_bytes(json);
    const MeshReadResult r = read_gltf(file.data(), file.size(), "");
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("repeated far more often"), std::string::npos) << r.error;
    EXPECT_TRUE(r.mesh.vertices.empty());
}

// The parser recurses once per level: 20,000 nested arrays ran the stack out (SIGSEGV).
// Such a file is refused before parsing, as JSON and inside a binary container; a depth
// at the limit still parses.
TEST(GltfReader, JsonNestedDeeperThanTheLimitIsRefusedBeforeParsing) {
    auto nested = [](uint32_t levels) {
        return R"({"asset": {"version": "2.0"}, "extras": )" + std::string(levels, '[') +
               std::string(levels, ']') + "}";
    };
    for (const Bytes& file : {text_bytes(nested(20000)), glb(nested(20000), {})}) {
        const MeshReadResult r = read_gltf(file.data(), file.size(), "");
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("nests more than 512 levels"), std::string::npos) << r.error;
    }
    // The root object and the extras' arrays: 512 levels in all.
    const Bytes at_limit = text_bytes(nested(GLTF_JSON_DEPTH_LIMIT - 1));
    const MeshReadResult r = read_gltf(at_limit.data(), at_limit.size(), "");
    EXPECT_EQ(r.error.find("nests"), std::string::npos) << r.error;
}

TEST(GltfJsonScan, DepthAndTheBuffersUriAndLength) {
    const std::string json =
        R"({"buffers": [{"byteLength": 44, "uri": "a\"b\u00e9\/c.bin"}, {"uri": "x", "byteLength": 1.5}],
        "extras": {"buffers": [{"uri": "not this one"}]}, "s": "[[[[{{{{"})";
    const GltfJsonScan scan =
        scan_gltf_json(reinterpret_cast<const uint8_t*>(json.data()), json.size(), GLTF_JSON_DEPTH_LIMIT);
    EXPECT_FALSE(scan.too_deep);
    EXPECT_EQ(scan.depth, 4u);
    ASSERT_EQ(scan.buffers.size(), 2u);
    EXPECT_EQ(scan.buffers[0].uri, "a\"b\xC3\xA9/c.bin");
    EXPECT_TRUE(scan.buffers[0].has_byte_length);
    EXPECT_EQ(scan.buffers[0].byte_length, 44u);
    EXPECT_EQ(scan.buffers[1].uri, "x");
    EXPECT_FALSE(scan.buffers[1].has_byte_length);
}
