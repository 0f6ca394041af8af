// Writes small mesh files in every interchange encoding the readers take, made from the
// program's sample models by its own writers plus the encodings it does not write (ASCII
// STL, ASCII and big-endian PLY, glTF with an embedded buffer and as a binary container).
// They seed the fuzz targets of the readers.
//
// Usage: make_mesh_seeds ASSETS_DIR OUTPUT_DIR   (creates OUTPUT_DIR/{stl,ply,obj,gltf})
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "objfiles/mesh_files.h"
#include "objfiles/objfiles.h"
#include "platform/platform.h"

namespace {

// The first `face_limit` faces of a model and the vertices they use, renumbered.
MeshData read_part(const std::string& path, size_t face_limit) {
    // An unreadable file gives an empty part, which main reports as having no faces.
    MeshData part;
    const auto file = platform::read_whole_file(path);
    if (!file) return part;
    // The type is told from the first two bytes, not the file name: 0x4D 0x4D opens a 3DS main
    // chunk, and the rest is taken as ASC text.
    const bool is_3ds = file->size() >= 2 && (*file)[0] == 0x4D && (*file)[1] == 0x4D;
    const ObjectCounts counts =
        is_3ds ? count_3ds(file->data(), file->size()) : count_asc(file->data(), file->size());
    // Reading takes two passes: the count sizes the arrays, then the reader fills them. The limits
    // below use the counts the second pass returns.
    std::vector<Float3> vertices(counts.vertices);
    std::vector<Face> faces(counts.faces);
    const ObjectCounts read =
        is_3ds ? read_3ds(file->data(), file->size(), vertices.data(), faces.data())
               : read_asc(file->data(), file->size(), counts, vertices.data(), faces.data());
    // Maps an old vertex index to its new one; UINT32_MAX marks a vertex no kept face has used
    // yet. New numbers follow first use: faces 7 3 9 and 3 9 4 become 0 1 2 and 1 2 3, with four
    // vertices stored.
    std::vector<uint32_t> renumber(read.vertices, UINT32_MAX);
    for (uint32_t j = 0; j < read.faces && j < face_limit; ++j) {
        uint32_t corner[3] = {faces[j].a, faces[j].b, faces[j].c};
        // The reference matters: each corner is overwritten in place with its new index before the
        // face is stored.
        for (uint32_t& i : corner) {
            if (renumber[i] == UINT32_MAX) {
                renumber[i] = static_cast<uint32_t>(part.vertices.size());
                part.vertices.push_back(vertices[i]);
            }
            i = renumber[i];
        }
        part.faces.push_back(Face{corner[0], corner[1], corner[2]});
    }
    return part;
}

// Cleared by the first failed write and never set again, so the remaining files are still tried
// and main turns the flag into the exit code.
bool all_written = true;

void write(const std::string& path, const std::string& text) {
    if (platform::write_whole_file(path, text.data(), text.size())) return;
    std::fprintf(stderr, "can't write %s\n", path.c_str());
    all_written = false;
}
// Built from iterators, the string keeps zero bytes, which binary files contain.
void write(const std::string& path, const std::vector<uint8_t>& bytes) {
    write(path, std::string(bytes.begin(), bytes.end()));
}

// Nine significant digits are enough for a float to read back as the same value.
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// STL has no shared vertices, so every face spells out its three corners in full.
std::string ascii_stl(const MeshData& m) {
    std::string s = "solid part\n";
    for (const Face& f : m.faces) {
        // A zero normal is the customary way to leave the direction to the order of the vertices.
        s += "  facet normal 0 0 0\n    outer loop\n";
        for (uint32_t i : {f.a, f.b, f.c})
            s += "      vertex " + number(m.vertices[i].x) + " " + number(m.vertices[i].y) + " " +
                 number(m.vertices[i].z) + "\n";
        s += "    endloop\n  endfacet\n";
    }
    return s + "endsolid part\n";
}

// The element types are parameters so that the ASCII and big-endian files exercise different ones.
// Because red is declared after x y z, both callers must write one more value per vertex, or the
// data no longer matches the header.
std::string ply_header(const char* format, const MeshData& m, const char* coordinate, const char* index) {
    return std::string("ply\nformat ") + format + " 1.0\ncomment seed\nelement vertex " +
           std::to_string(m.vertices.size()) + "\nproperty " + coordinate + " x\nproperty " + coordinate +
           " y\nproperty " + coordinate + " z\nproperty uchar red\nelement face " +
           std::to_string(m.faces.size()) + "\nproperty list uchar " + index +
           " vertex_indices\nend_header\n";
}

std::string ascii_ply(const MeshData& m) {
    std::string s = ply_header("ascii", m, "float", "int");
    for (const Float3& v : m.vertices) s += number(v.x) + " " + number(v.y) + " " + number(v.z) + " 128\n";
    for (const Face& f : m.faces)
        s += "3 " + std::to_string(f.a) + " " + std::to_string(f.b) + " " + std::to_string(f.c) + "\n";
    return s;
}

// Emits the bytes last to first, which gives big-endian output on a little-endian host: 0x0102
// lies in memory as 02 01 and is written as 01 02. Callers name T themselves, since a plain 3
// would be deduced as int and take four bytes.
template <typename T>
void put_big(std::string& s, T value) {
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    for (size_t i = sizeof(T); i-- > 0;) s += static_cast<char>(raw[i]);
}

// A vertex takes 25 bytes (three doubles and red), a face 7 (the count and three 16-bit indices).
// The narrowing loses nothing because main keeps at most 48 faces, hence at most 144 vertices.
std::string big_endian_ply(const MeshData& m) {
    std::string s = ply_header("binary_big_endian", m, "double", "ushort");
    for (const Float3& v : m.vertices) {
        for (float c : {v.x, v.y, v.z}) put_big<double>(s, c);
        put_big<uint8_t>(s, 128);
    }
    for (const Face& f : m.faces) {
        put_big<uint8_t>(s, 3);
        for (uint32_t i : {f.a, f.b, f.c}) put_big<uint16_t>(s, static_cast<uint16_t>(i));
    }
    return s;
}

// Each three bytes form a 24-bit number cut into four 6-bit digits, with = for digits that have no
// input byte. The single byte 0x4D gives n = 0x4D0000, digits 19 and 16, so "TQ==".
std::string base64(const std::string& b) {
    static const char* DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < b.size(); i += 3) {
        // The cast to uint8_t keeps bytes from 0x80 up from being sign-extended into the other
        // bits.
        const uint32_t n = uint32_t{static_cast<uint8_t>(b[i])} << 16 |
                           (i + 1 < b.size() ? uint32_t{static_cast<uint8_t>(b[i + 1])} << 8 : 0) |
                           (i + 2 < b.size() ? uint32_t{static_cast<uint8_t>(b[i + 2])} : 0);
        out += DIGITS[n >> 18];
        out += DIGITS[(n >> 12) & 63];
        out += i + 1 < b.size() ? DIGITS[(n >> 6) & 63] : '=';
        out += i + 2 < b.size() ? DIGITS[n & 63] : '=';
    }
    return out;
}

// Positions (f32) then u32 indices, and the document that uses them from two nodes.
std::string gltf_buffer(const MeshData& m) {
    // Copies the arrays as they lie in memory, so Float3 and Face must each be 12 bytes without
    // padding and the host little-endian, as glTF requires.
    std::string b(reinterpret_cast<const char*>(m.vertices.data()), m.vertices.size() * 12);
    b.append(reinterpret_cast<const char*>(m.faces.data()), m.faces.size() * 12);
    return b;
}

std::string gltf_document(const MeshData& m, const std::string& buffer_json) {
    // The indices start where the positions end: 10 vertices and 4 faces give lengths 120 and 48,
    // with the second view at offset 120. This must match the order in gltf_buffer.
    const size_t positions = m.vertices.size() * 12, indices = m.faces.size() * 12;
    // Mesh 0 is drawn by node 0 and by node 2, a child of the mirroring node 1, so one file covers
    // translation, rotation, negative scale, a matrix and nesting.
    return R"({"asset": {"version": "2.0"}, "scene": 0, "scenes": [{"nodes": [0, 1]}],
 "nodes": [{"mesh": 0, "translation": [2, 0, 0], "rotation": [0, 0.6, 0, 0.8]}, {"scale": [1, -1, 1], "children": [2]},
           {"mesh": 0, "matrix": [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 3, 1]}],
 "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1, "mode": 4}]}],
 "accessors": [{"bufferView": 0, "componentType": 5126, "count": )" +
           std::to_string(m.vertices.size()) + R"(, "type": "VEC3"},
               {"bufferView": 1, "componentType": 5125, "count": )" +
           std::to_string(3 * m.faces.size()) + R"(, "type": "SCALAR"}],
 "bufferViews": [{"buffer": 0, "byteOffset": 0, "byteLength": )" +
           std::to_string(positions) + R"(}, {"buffer": 0, "byteOffset": )" + std::to_string(positions) +
           R"(, "byteLength": )" + std::to_string(indices) + R"(}],
 "buffers": [)" +
           buffer_json + "]}";
}

// The JSON is padded with spaces because GLB chunks are aligned to four bytes. The binary part
// needs none here, as its size is a multiple of 12.
std::string glb(std::string json, const std::string& bin) {
    while (json.size() % 4) json += ' ';
    std::string s = "glTF";
    auto put32 = [&s](uint32_t v) { s.append(reinterpret_cast<const char*>(&v), 4); };
    put32(2);
    // The total counts the 12-byte file header and an 8-byte header per chunk: 100 bytes of JSON
    // and 168 of data give 296.
    put32(static_cast<uint32_t>(12 + 8 + json.size() + 8 + bin.size()));
    put32(static_cast<uint32_t>(json.size()));
    // The chunk types are ASCII in little-endian order: this one reads "JSON", the later one "BIN"
    // and a zero byte.
    put32(0x4E4F534A);
    s += json;
    put32(static_cast<uint32_t>(bin.size()));
    put32(0x004E4942);
    return s + bin;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_mesh_seeds ASSETS_DIR OUTPUT_DIR\n");
        return 2;
    }
    const std::string assets = argv[1], out = argv[2];
    // The result is not checked: an existing folder is fine, and one that can't be made shows up
    // as failed writes.
    for (const char* sub : {"", "/stl", "/ply", "/obj", "/gltf"}) mkdir((out + sub).c_str(), 0755);
    for (const char* name : {"torus.3ds", "three_shapes.3ds", "sphere.asc"}) {
        const MeshData m = read_part(assets + "/" + name, 48);
        if (m.faces.empty()) {
            std::fprintf(stderr, "no faces in %s/%s\n", assets.c_str(), name);
            return 1;
        }
        const std::string base = std::string(name).substr(0, std::string(name).find('.'));
        const auto v = m.vertices.data();
        const auto f = m.faces.data();
        const auto vn = static_cast<uint32_t>(m.vertices.size()), fn = static_cast<uint32_t>(m.faces.size());
        write(out + "/stl/" + base + ".stl", build_stl_binary(v, vn, f, fn));
        write(out + "/stl/" + base + "_ascii.stl", ascii_stl(m));
        write(out + "/ply/" + base + ".ply", build_ply_binary(v, vn, f, fn));
        write(out + "/ply/" + base + "_ascii.ply", ascii_ply(m));
        write(out + "/ply/" + base + "_big.ply", big_endian_ply(m));
        write(out + "/obj/" + base + ".obj", build_obj_text(v, vn, f, fn));
        const std::string buffer = gltf_buffer(m);
        // The byteLength is that of the raw buffer, not of its longer base64 text.
        write(out + "/gltf/" + base + ".gltf",
              gltf_document(m, R"({"byteLength": )" + std::to_string(buffer.size()) +
                                   R"(, "uri": "data:application/octet-stream;base64,)" + base64(buffer) +
                                   "\"}"));
        // Without a uri, the buffer refers to the container's binary chunk.
        write(out + "/gltf/" + base + ".glb",
              glb(gltf_document(m, R"({"byteLength": )" + std::to_string(buffer.size()) + "}"), buffer));
    }
    // Arrays nested past the reader's depth limit, inside the extras of a valid document:
    // the reader must refuse it without parsing (the parser would run the stack out).
    const std::string deep(600, '['), shallow(600, ']');
    // The brackets balance, so the depth alone is what the reader has to refuse.
    const std::string nested = R"({"asset": {"version": "2.0"}, "extras": )" + deep + shallow + "}";
    write(out + "/gltf/deep_nesting.gltf", nested);
    return all_written ? 0 : 1;
}
