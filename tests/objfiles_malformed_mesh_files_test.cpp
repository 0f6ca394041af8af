// Malformed files for every interchange reader: each reads without hanging or reading
// outside its data, gives only faces naming existing vertices, and either refuses the
// file with a message or keeps the sound part.
#include <gtest/gtest.h>

#include "mesh_file_fixtures.h"

namespace {

enum class Reader { Stl, Ply, Obj, Gltf };

// One file with the exact outcome asked of its reader. The counts matter just when ok is true; for
// a refused file the test demands an empty mesh and a message.
struct MalformedCase {
    const char* name;
    Reader reader;
    Bytes file;
    bool ok;          // read as a mesh (with what is sound) or refused
    size_t vertices;  // when ok
    size_t faces;
};

// glTF gets an empty folder name, so the cases depend on their bytes alone. The return after the
// switch covers a value outside the enum.
MeshReadResult read_with(Reader reader, const Bytes& b) {
    switch (reader) {
    case Reader::Stl: return read_stl(b.data(), b.size());
    case Reader::Ply: return read_ply(b.data(), b.size());
    case Reader::Obj: return read_obj(b.data(), b.size());
    case Reader::Gltf: return read_gltf(b.data(), b.size(), "");
    }
    return {};
}

const std::string PLY_XYZ = "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n";
const std::string PLY_FACE = "element face 1\nproperty list uchar int vertex_indices\n";

Bytes binary_ply(const std::string& header_tail, const Bytes& body) {
    Bytes b = text_bytes("ply\nformat binary_little_endian 1.0\n" + header_tail + "end_header\n");
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes three_vertices() {
    Bytes b;
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) put_value(b, v);
    return b;
}

Bytes with(Bytes b, std::initializer_list<uint8_t> more) {
    b.insert(b.end(), more);
    return b;
}

// Ends in a comma inside the open top-level object, so whatever is appended must add at least one
// member and the closing brace.
const char* GLTF_HEAD =
    R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],)";

std::vector<MalformedCase> cases() {
    const std::array<Float3, 3> tri = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
    // Two records make 84 + 2 * 50 = 184 bytes; cutting 10 leaves the second with 40 of its 50, so
    // one triangle of 3 vertices survives.
    Bytes stl_cut = binary_stl({tri, tri}, 2);
    stl_cut.resize(stl_cut.size() - 10);  // the second record is cut short
    // The count promises 4294967295 records and none follows. That reads as an empty mesh, so the
    // count must not decide how much memory is reserved.
    Bytes huge_count = binary_stl({}, 0xFFFFFFFFu);
    // The count byte says 255 but four bytes, a single index, follow. The face is dropped and the
    // 3 vertices stay.
    Bytes ply_list_runs_out = binary_ply(PLY_XYZ + PLY_FACE, with(three_vertices(), {255, 0, 0, 0, 0}));
    // Little-endian FF FF FF 7F is 2147483647. Times 4 bytes per index that exceeds 32 bits, so a
    // size check needs wider arithmetic or a comparison by division.
    Bytes ply_int_count = binary_ply(PLY_XYZ + "element face 1\nproperty list int int vertex_indices\n",
                                     with(three_vertices(), {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}));
    // As a signed int the count is -1; taken as unsigned it would be 4294967295.
    Bytes ply_negative_count = binary_ply(PLY_XYZ + "element face 1\nproperty list int int vertex_indices\n",
                                          with(three_vertices(), {0xFF, 0xFF, 0xFF, 0xFF}));
    Bytes cut_vertices = three_vertices();
    // 34 of 36 bytes remain: two whole vertices and a third whose z has 2 of its 4 bytes, so 2
    // vertices are kept.
    cut_vertices.resize(cut_vertices.size() - 2);
    Bytes ply_cut_vertex = binary_ply(PLY_XYZ + PLY_FACE, cut_vertices);
    // 2^64 - 1 rows of 12 bytes wrap around in 64 bits, so that product cannot be compared with
    // the data size; the 3 rows present are kept. The second element has no properties and takes
    // no bytes.
    Bytes ply_huge_element = binary_ply(
        "element vertex 18446744073709551615\nproperty float x\nproperty float y\n"
        "property float z\nelement nothing 18446744073709551615\n",
        three_vertices());
    // Rows without properties use up no input, so stepping through 2^64 - 1 of them would never
    // end in practice. The element has to be passed over at once, and the vertices behind it still
    // read.
    Bytes ply_empty_elements = text_bytes("ply\nformat ascii 1.0\nelement blank 18446744073709551615\n" +
                                          PLY_XYZ + "end_header\n0 0 0\n1 0 0\n0 1 0\n");
    // In "v without numbers" both v lines count as vertices and -1 means the latest one, so f 1 2
    // -1 is a face on vertices 1, 2 and 2. Index 4294967296 is 2^32, which would turn into 0 if
    // cut to 32 bits. The glTF accessor asks for 1000 * 12 bytes of a 12-byte view, and the next
    // case's view ends at 4 + 36 = 40 in a 12-byte buffer. In the node cycle, 0 and 1 name each
    // other, 1 names itself and 7 does not exist.
    return {
        {"stl: empty", Reader::Stl, {}, false, 0, 0},
        {"stl: shorter than the header", Reader::Stl, Bytes(40, 0), false, 0, 0},
        {"stl: solid without facets", Reader::Stl, text_bytes("solid nothing here\nendsolid\n"), false, 0, 0},
        {"stl: record cut short", Reader::Stl, stl_cut, true, 3, 1},
        {"stl: count of 2^32 - 1 in an empty file", Reader::Stl, huge_count, true, 0, 0},
        {"stl: ascii cut inside a vertex", Reader::Stl,
         text_bytes("solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1"), true,
         0, 0},

        {"ply: not ply", Reader::Ply, text_bytes("plyx\nformat ascii 1.0\nend_header\n"), false, 0, 0},
        {"ply: header without end", Reader::Ply, text_bytes("ply\nformat ascii 1.0\n" + PLY_XYZ), false, 0,
         0},
        {"ply: unknown format", Reader::Ply, text_bytes("ply\nformat binary_middle_endian 1.0\nend_header\n"),
         false, 0, 0},
        {"ply: unknown type", Reader::Ply,
         text_bytes("ply\nformat ascii 1.0\nelement vertex 1\nproperty float128 x\nend_header\n"), false, 0,
         0},
        {"ply: property before any element", Reader::Ply,
         text_bytes("ply\nformat ascii 1.0\nproperty float x\nend_header\n"), false, 0, 0},
        {"ply: vertices without z", Reader::Ply,
         text_bytes("ply\nformat ascii 1.0\nelement vertex 1\nproperty float x\nproperty float "
                    "y\nend_header\n0 0\n"),
         false, 0, 0},
        {"ply: no vertex element", Reader::Ply,
         text_bytes("ply\nformat ascii 1.0\n" + PLY_FACE + "end_header\n3 0 1 2\n"), false, 0, 0},
        {"ply: list of 255 indices runs out", Reader::Ply, ply_list_runs_out, true, 3, 0},
        {"ply: int list count of 2^31 - 1", Reader::Ply, ply_int_count, true, 3, 0},
        {"ply: negative list count", Reader::Ply, ply_negative_count, true, 3, 0},
        {"ply: vertex cut short", Reader::Ply, ply_cut_vertex, true, 2, 0},
        {"ply: counts of 2^64 - 1", Reader::Ply, ply_huge_element, true, 3, 0},
        {"ply: propertyless element of 2^64 - 1", Reader::Ply, ply_empty_elements, true, 3, 0},
        {"ply: ascii number with junk", Reader::Ply,
         text_bytes("ply\nformat ascii 1.0\n" + PLY_XYZ + PLY_FACE +
                    "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 2x\n"),
         true, 3, 0},
        {"ply: fractional index", Reader::Ply,
         text_bytes("ply\nformat ascii 1.0\n" + PLY_XYZ + PLY_FACE +
                    "end_header\n0 0 0\n1 0 0\n0 1 0\n3 0 1 1.5\n"),
         true, 3, 0},

        {"obj: no statements", Reader::Obj, text_bytes("# only a comment\nmtllib a.mtl\n"), false, 0, 0},
        {"obj: binary noise", Reader::Obj, Bytes{0, 1, 2, 0xFF, '\n', 0x80}, false, 0, 0},
        {"obj: v without numbers", Reader::Obj, text_bytes("v x y z\nv\t1\nf 1 2 -1\n"), true, 2, 1},
        {"obj: huge and negative indices", Reader::Obj,
         text_bytes("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4294967296\nf -9223372036854775808 1 2\nf 1 2 3\n"),
         true, 3, 1},
        {"obj: file ends inside a number", Reader::Obj, text_bytes("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3"),
         true, 3, 1},

        {"gltf: not json", Reader::Gltf, text_bytes("{\"asset\": "), false, 0, 0},
        {"gltf: glb with lying lengths", Reader::Gltf,
         with(text_bytes("glTF"),
              {2, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 'J', 'S', 'O', 'N'}),
         false, 0, 0},
        {"gltf: accessor past its view", Reader::Gltf,
         text_bytes(std::string(GLTF_HEAD) +
                    R"("accessors": [{"bufferView": 0, "componentType": 5126, "count": 1000, "type": "VEC3"}],
                    "bufferViews": [{"buffer": 0, "byteLength": 12}],
                    "buffers": [{"byteLength": 12, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAA"}]})"),
         true, 0, 0},
        {"gltf: view past its buffer", Reader::Gltf,
         text_bytes(std::string(GLTF_HEAD) +
                    R"("accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
                    "bufferViews": [{"buffer": 0, "byteOffset": 4, "byteLength": 36}],
                    "buffers": [{"byteLength": 12, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAA"}]})"),
         true, 0, 0},
        {"gltf: missing accessor and view", Reader::Gltf,
         text_bytes(std::string(GLTF_HEAD) + R"("accessors": [], "bufferViews": [], "buffers": []})"), true,
         0, 0},
        {"gltf: node cycle", Reader::Gltf,
         text_bytes(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}],
                     "nodes": [{"children": [1]}, {"children": [0, 1, 7]}]})"),
         true, 0, 0},
    };
}

}  // namespace

TEST(MalformedMeshFiles, EachIsRefusedOrKeepsOnlyItsSoundPart) {
    for (const MalformedCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const MeshReadResult r = read_with(c.reader, c.file);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        if (!r.ok) {
            EXPECT_FALSE(r.error.empty());
            // A refusal gives nothing but its message, so a caller cannot pick up half a mesh.
            EXPECT_TRUE(r.mesh.vertices.empty() && r.mesh.faces.empty());
            continue;
        }
        EXPECT_EQ(r.mesh.vertices.size(), c.vertices);
        EXPECT_EQ(r.mesh.faces.size(), c.faces);
        // Counts alone would not show a face that names a vertex past the end, hence this check.
        expect_indices_in_range(r.mesh);
    }
}
