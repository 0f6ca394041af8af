// Malformed files for every reader: each reads without hanging or reading outside its
// data, gives only faces naming existing vertices, and either refuses the file with a
// message or keeps the sound part; its report then says what the loads do with it: a file
// cut short or without a face is refused with the reason given, faces left out are said.
#include <gtest/gtest.h>

#include "mesh_file_fixtures.h"

namespace {

enum class Reader { ThreeDs, Asc, Stl, Ply, Obj, Gltf };

// A row with ok false is checked only for a non-empty error and an empty mesh; its counts and says
// are not compared.
struct MalformedCase {
    const char* name;
    Reader reader;
    Bytes file;
    bool ok;          // read as a mesh (with what is sound) or refused by the reader
    size_t vertices;  // when ok
    size_t faces;
    // When ok: the refusal_reason of the loads, or when they load it the left_out_text
    // ("" for a file loaded whole).
    std::string says = "";
};

MeshFileFormat format_of(Reader reader) {
    switch (reader) {
    case Reader::ThreeDs: return MeshFileFormat::ThreeDs;
    case Reader::Asc: return MeshFileFormat::Asc;
    case Reader::Stl: return MeshFileFormat::Stl;
    case Reader::Ply: return MeshFileFormat::Ply;
    case Reader::Obj: return MeshFileFormat::Obj;
    case Reader::Gltf: return MeshFileFormat::Gltf;
    }
    // Reached only by a Reader value without a case above. A new reader that is not added to the
    // switch would land here and have its bytes read as ASC.
    return MeshFileFormat::Asc;
}

MeshReadResult read_with(Reader reader, const Bytes& b) {
    return read_object_file(format_of(reader), b.data(), b.size(), "");
}

// Each fragment ends in a newline so that the next can be appended as it is. Three floats make a
// binary vertex record of 12 bytes, and the stated count stays 3 even where the body holds fewer.
const std::string PLY_XYZ = "element vertex 3\nproperty float x\nproperty float y\nproperty float z\n";
const std::string PLY_FACE = "element face 1\nproperty list uchar int vertex_indices\n";

// The body starts right after the newline of end_header, without padding. header_tail must end in
// a newline, or end_header would join its last line.
Bytes binary_ply(const std::string& header_tail, const Bytes& body) {
    Bytes b = text_bytes("ply\nformat binary_little_endian 1.0\n" + header_tail + "end_header\n");
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Nine floats make 36 bytes, just what PLY_XYZ declares; bytes appended behind them fall into the
// next element.
Bytes three_vertices() {
    Bytes b;
    for (float v : {0.f, 0.f, 0.f, 1.f, 0.f, 0.f, 0.f, 1.f, 0.f}) put_value(b, v);
    return b;
}

Bytes with(Bytes b, std::initializer_list<uint8_t> more) {
    b.insert(b.end(), more);
    return b;
}

// A 3DS file: main chunk, mesh data, one named object "o" with one triangle mesh holding
// a vertex list that says `stated_vertices` and holds `vertices`, and a face list of
// `faces` (three indices and flags each) saying `stated_faces`.
Bytes three_ds(uint16_t stated_vertices, const std::vector<Float3>& vertices, uint16_t stated_faces,
               const std::vector<std::array<uint16_t, 3>>& faces) {
    // Built from the inside out, because each chunk header states the length of a body that must
    // be complete first. With three vertices and one face the list chunks take 44 and 16 bytes,
    // the mesh chunk 66, the object 74 and the whole file 86.
    Bytes vertex_list, face_list;
    // Written as given, not taken from vertices.size(): 8 stated over three vertices leaves a
    // chunk of the right length whose list runs out after the third.
    put_value<uint16_t>(vertex_list, stated_vertices);
    for (const Float3& v : vertices)
        for (float c : {v.x, v.y, v.z}) put_value(vertex_list, c);
    put_value<uint16_t>(face_list, stated_faces);
    for (const auto& f : faces)
        for (uint16_t i : {f[0], f[1], f[2], uint16_t{0}}) put_value(face_list, i);
    // The length counts the chunk's own header, 2 bytes of id and 4 of length, so an empty body
    // gives 6 and not 0.
    auto chunk = [](uint16_t id, const Bytes& body) {
        Bytes b;
        put_value<uint16_t>(b, id);
        put_value<uint32_t>(b, static_cast<uint32_t>(6 + body.size()));
        b.insert(b.end(), body.begin(), body.end());
        return b;
    };
    Bytes mesh = chunk(0x4110, vertex_list);
    const Bytes faces_chunk = chunk(0x4120, face_list);
    mesh.insert(mesh.end(), faces_chunk.begin(), faces_chunk.end());
    // The name stands before the sub-chunks and ends at its zero byte; without that byte, as in
    // three_ds_cut_name, nothing tells where the mesh chunk begins.
    Bytes object = {'o', 0};
    const Bytes mesh_chunk = chunk(0x4100, mesh);
    object.insert(object.end(), mesh_chunk.begin(), mesh_chunk.end());
    // The object chunk lies behind two headers of 6 bytes, so it begins at byte 12.
    // three_ds_cut_name nests the same way, which is why its message names that byte.
    return chunk(0x4D4D, chunk(0x3D3D, chunk(0x4000, object)));
}

const std::vector<Float3> TRIANGLE = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

// Leaves the outer JSON object open after a comma, so a case must add at least one member and the
// closing brace. Positions come from accessor 0. A VEC3 of floats takes 12 bytes, so a view of 12
// bytes holds 1 of 1000 elements; a view from byte 4 of a 12 byte buffer finds 8 bytes of its 36.
const char* GLTF_HEAD =
    R"({"asset": {"version": "2.0"}, "meshes": [{"primitives": [{"attributes": {"POSITION": 0}}]}],)";

std::vector<MalformedCase> cases() {
    // Repeating this triangle also shows that equal corners are merged: four copies must give 3
    // vertices and 4 faces.
    const std::array<Float3, 3> tri = {{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}};
    // A binary STL record takes 50 bytes, so taking off 10 leaves the first whole and 40 bytes of
    // the second, which must not become a face.
    Bytes stl_cut = binary_stl({tri, tri}, 2);
    stl_cut.resize(stl_cut.size() - 10);  // the second record is cut short
    // States 4294967295 triangles with no record behind the count. At 50 bytes each that is over
    // 200 GB, so memory must not be reserved by the stated count.
    Bytes huge_count = binary_stl({}, 0xFFFFFFFFu);
    Bytes ply_list_runs_out = binary_ply(PLY_XYZ + PLY_FACE, with(three_vertices(), {255, 0, 0, 0, 0}));
    // FF FF FF 7F is 2147483647 in little-endian order. Times 4 bytes per index it no longer fits
    // 32 bits, so a size check done in 32 bits could wrap and let the list pass.
    Bytes ply_int_count = binary_ply(PLY_XYZ + "element face 1\nproperty list int int vertex_indices\n",
                                     with(three_vertices(), {0xFF, 0xFF, 0xFF, 0x7F, 0, 0, 0, 0}));
    // Four bytes of FF are -1 as an int, which would be a huge count if taken as unsigned. The
    // message expected is about a negative length, not about a list that ends early.
    Bytes ply_negative_count = binary_ply(PLY_XYZ + "element face 1\nproperty list int int vertex_indices\n",
                                          with(three_vertices(), {0xFF, 0xFF, 0xFF, 0xFF}));
    // 34 of 36 bytes remain: two records of 12 and 10 bytes of the third, whose z is incomplete,
    // so two vertices are kept.
    Bytes cut_vertices = three_vertices();
    cut_vertices.resize(cut_vertices.size() - 2);
    Bytes ply_cut_vertex = binary_ply(PLY_XYZ + PLY_FACE, cut_vertices);
    // 2^64 - 1 vertices of 12 bytes overflow a 64 bit size. The element behind them has no
    // properties and takes no bytes, so running out of data would not stop a loop over its count.
    Bytes ply_huge_element = binary_ply(
        "element vertex 18446744073709551615\nproperty float x\nproperty float y\n"
        "property float z\nelement nothing 18446744073709551615\n",
        three_vertices());
    // Here the element without properties comes first and uses up no line of text, so the three
    // vertices behind it must still be read. Stepping through its 2^64 - 1 empty records would
    // look like a hang.
    Bytes ply_empty_elements = text_bytes("ply\nformat ascii 1.0\nelement blank 18446744073709551615\n" +
                                          PLY_XYZ + "end_header\n0 0 0\n1 0 0\n0 1 0\n");
    // The negative count is the last four bytes of the file, so it starts at the size less 4.
    // Deriving it keeps the message right when the header text changes.
    const std::string negative_at = std::to_string(ply_negative_count.size() - 4);
    const std::string ASCII_PLY = "ply\nformat ascii 1.0\n" + PLY_XYZ;  // lines 1 to 6
    const std::string TRIANGLE_TEXT = "0 0 0\n1 0 0\n0 1 0\n";
    // Main chunk, mesh data, and a named object whose chunk holds "oooo" and no zero byte.
    const Bytes three_ds_cut_name = {0x4D, 0x4D, 22,   0,  0, 0, 0x3D, 0x3D, 16,  0,   0,
                                     0,    0x00, 0x40, 10, 0, 0, 0,    'o',  'o', 'o', 'o'};
    // The main chunk's length matches the file; its content is what makes no sense. Read as a
    // chunk header, "anythi" gives a length of 1768453241 where 10 bytes remain.
    Bytes mm_junk = {0x4D, 0x4D, 16, 0, 0, 0, 'a', 'n', 'y', 't', 'h', 'i', 'n', 'g', '!', '!'};
    return {
        {"stl: empty", Reader::Stl, {}, false, 0, 0},
        {"stl: shorter than the header", Reader::Stl, Bytes(40, 0), false, 0, 0},
        {"stl: solid without facets", Reader::Stl, text_bytes("solid nothing here\nendsolid\n"), false, 0, 0},
        {"stl: record cut short", Reader::Stl, stl_cut, true, 3, 1,
         "STL: the file ends after 1 of 2 triangles."},
        {"stl: a million stated, four held", Reader::Stl, binary_stl({tri, tri, tri, tri}, 1000000), true, 3,
         4, "STL: the file ends after 4 of 1000000 triangles."},
        {"stl: binary with a \"solid\" header, cut short", Reader::Stl,
         binary_stl({tri, tri, tri}, 8, "solid binary"), true, 3, 3,
         "STL: the file ends after 3 of 8 triangles."},
        {"stl: count of 2^32 - 1 in an empty file", Reader::Stl, huge_count, true, 0, 0,
         "STL: the file ends after 0 of 4294967295 triangles."},
        {"stl: ascii cut inside a vertex", Reader::Stl,
         text_bytes("solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1"), true,
         0, 0, "STL: the text ends inside facet 1 (line 6)."},
        {"stl: ascii cut after the loop of its second facet", Reader::Stl,
         text_bytes("solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\n"
                    "endloop\nendfacet\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                    "vertex 1 1 1\nendloop\n"),
         true, 4, 2, "STL: the text ends inside facet 3 (line 15)."},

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
        {"ply: list of 255 indices runs out", Reader::Ply, ply_list_runs_out, true, 3, 0,
         "PLY: the face list ends after 0 of 1 face."},
        {"ply: int list count of 2^31 - 1", Reader::Ply, ply_int_count, true, 3, 0,
         "PLY: the face list ends after 0 of 1 face."},
        {"ply: negative list count", Reader::Ply, ply_negative_count, true, 3, 0,
         "PLY: the file gives no face; 1 face left out (it is not read: reading stopped at byte " +
             negative_at + ", at a negative list length)."},
        {"ply: vertex cut short", Reader::Ply, ply_cut_vertex, true, 2, 0,
         "PLY: the vertex list ends after 2 of 3 vertices."},
        {"ply: binary, 100 vertices declared and no data", Reader::Ply,
         binary_ply("element vertex 100\nproperty float x\nproperty float y\nproperty float z\n" + PLY_FACE,
                    {}),
         true, 0, 0, "PLY: the vertex list ends after 0 of 100 vertices."},
        {"ply: ascii cut inside the face list", Reader::Ply,
         text_bytes(ASCII_PLY + "element face 3\nproperty list uchar int vertex_indices\nend_header\n" +
                    TRIANGLE_TEXT + "3 0 1 2\n3 0 1"),
         true, 3, 1, "PLY: the face list ends after 1 of 3 faces (line 14)."},
        {"ply: counts of 2^64 - 1", Reader::Ply, ply_huge_element, true, 3, 0,
         "PLY: the vertex list ends after 3 of 18446744073709551615 vertices."},
        {"ply: propertyless element of 2^64 - 1", Reader::Ply, ply_empty_elements, true, 3, 0,
         "PLY: the file gives no face."},
        {"ply: the only face names a missing vertex", Reader::Ply,
         text_bytes(ASCII_PLY + PLY_FACE + "end_header\n" + TRIANGLE_TEXT + "3 0 1 3\n"), true, 3, 0,
         "PLY: the file gives no face; 1 face left out (it names vertices the file does not have, the first "
         "at "
         "line 13)."},
        {"ply: one bad token stops the face list", Reader::Ply,
         text_bytes(ASCII_PLY + "element face 4\nproperty list uchar int vertex_indices\nend_header\n" +
                    TRIANGLE_TEXT + "3 0 1 2\n3 0 x 2\n3 0 1 2\n3 2 1 0\n"),
         true, 3, 1,
         "3 faces left out (they are not read: reading stopped at line 14, at a value that is not a number)"},
        {"ply: ascii number with junk", Reader::Ply,
         text_bytes(ASCII_PLY + PLY_FACE + "end_header\n" + TRIANGLE_TEXT + "3 0 1 2x\n"), true, 3, 0,
         "PLY: the file gives no face; 1 face left out (it is not read: reading stopped at line 13, at a "
         "value "
         "that is not a number)."},
        {"ply: fractional index", Reader::Ply,
         text_bytes(ASCII_PLY + PLY_FACE + "end_header\n" + TRIANGLE_TEXT + "3 0 1 1.5\n"), true, 3, 0,
         "PLY: the file gives no face; 1 face left out (it is not read: reading stopped at line 13, at a "
         "count "
         "or index that is not a whole number)."},

        {"obj: no statements", Reader::Obj, text_bytes("# only a comment\nmtllib a.mtl\n"), false, 0, 0},
        {"obj: binary noise", Reader::Obj, Bytes{0, 1, 2, 0xFF, '\n', 0x80}, false, 0, 0},
        {"obj: v without numbers", Reader::Obj, text_bytes("v x y z\nv\t1\nf 1 2 -1\n"), true, 2, 1, ""},
        {"obj: huge and negative indices", Reader::Obj,
         text_bytes("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 4294967296\nf -9223372036854775808 1 2\nf 1 2 3\n"),
         true, 3, 1, "2 faces left out (they name vertices the file does not have, the first at line 4)"},
        {"obj: file ends inside a number", Reader::Obj, text_bytes("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3"),
         true, 3, 1, ""},
        {"obj: vertices only", Reader::Obj, text_bytes("v 0 0 0\nv 1 0 0\nv 0 1 0\n"), true, 3, 0,
         "OBJ: the file gives no face."},
        {"obj: the only face names a missing vertex", Reader::Obj, text_bytes("v 0 0 0\nv 1 0 0\nf 1 2 3\n"),
         true, 2, 0,
         "OBJ: the file gives no face; 1 face left out (it names vertices the file does not have, the first "
         "at "
         "line 3)."},
        {"obj: faces left out for several reasons", Reader::Obj,
         text_bytes("v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\nf 1 2\nf 1 x 3\nf 1 2 9\nf 3 2 1\n"), true, 3, 2,
         "3 faces left out (1 names vertices the file does not have; 1 has fewer than three corners; 1 has a "
         "corner that is not a number, the first at line 5)"},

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
         true, 0, 0, "glTF: accessor 0 says 1000 elements, its buffer view holds 1."},
        {"gltf: view past its buffer", Reader::Gltf,
         text_bytes(std::string(GLTF_HEAD) +
                    R"("accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"}],
                    "bufferViews": [{"buffer": 0, "byteOffset": 4, "byteLength": 36}],
                    "buffers": [{"byteLength": 12, "uri": "data:application/octet-stream;base64,AAAAAAAAAAAAAAAA"}]})"),
         true, 0, 0, "glTF: buffer view 0 says 36 bytes, its buffer holds 8."},
        {"gltf: missing accessor and view", Reader::Gltf,
         text_bytes(std::string(GLTF_HEAD) + R"("accessors": [], "bufferViews": [], "buffers": []})"), true,
         0, 0, "glTF: the file gives no face."},
        {"gltf: no meshes", Reader::Gltf, text_bytes(R"({"asset": {"version": "2.0"}, "meshes": []})"), true,
         0, 0, "glTF: the file gives no face."},
        {"gltf: node cycle", Reader::Gltf,
         text_bytes(R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0]}],
                     "nodes": [{"children": [1]}, {"children": [0, 1, 7]}]})"),
         true, 0, 0, "glTF: the file gives no face."},

        {"3ds: sound", Reader::ThreeDs, three_ds(3, TRIANGLE, 1, {{0, 1, 2}}), true, 3, 1, ""},
        {"3ds: 16 bytes of MM, length 16 and anything", Reader::ThreeDs, mm_junk, true, 0, 0,
         "3DS: the file gives no face."},
        {"3ds: main chunk longer than the file", Reader::ThreeDs,
         Bytes{0x4D, 0x4D, 0x00, 0x10, 0, 0, 0x3D, 0x3D, 6, 0, 0, 0}, true, 0, 0,
         "3DS: the main chunk says 4096 bytes, the file holds 12."},
        {"3ds: vertex list says more than it holds", Reader::ThreeDs, three_ds(8, TRIANGLE, 1, {{0, 1, 2}}),
         true, 3, 1, "3DS: the vertex list ends after 3 of 8 vertices."},
        {"3ds: face list says more than it holds", Reader::ThreeDs, three_ds(3, TRIANGLE, 200, {{0, 1, 2}}),
         true, 3, 1, "3DS: the face list ends after 1 of 200 faces."},
        {"3ds: a name without its end", Reader::ThreeDs, three_ds_cut_name, true, 0, 0,
         "3DS: the name of the object at byte 12 has no end."},
        {"3ds: a face naming a missing vertex", Reader::ThreeDs,
         three_ds(3, TRIANGLE, 2, {{0, 1, 2}, {0, 1, 3}}), true, 3, 1,
         "1 face left out (it names vertices the file does not have)"},

        {"asc: no counts", Reader::Asc, text_bytes("hello\n"), true, 0, 0, "ASC: the file gives no face."},
        {"asc: counts the text does not hold", Reader::Asc,
         text_bytes("Tri-mesh, Vertices: 3 Faces: 1\nVertex list:\nVertex 0: X:0 Y:0 Z:0\n"), true, 1, 0,
         "ASC: the vertex list ends after 1 of 3 vertices."},
        {"asc: faces cut", Reader::Asc,
         text_bytes("Tri-mesh, Vertices: 3 Faces: 2\nVertex list:\nVertex 0: X:0 Y:0 Z:0\n"
                    "Vertex 1: X:1 Y:0 Z:0\nVertex 2: X:0 Y:1 Z:0\nFace list:\nFace 0: A:0 B:1 C:2 AB:1 BC:1 "
                    "CA:1\n"),
         true, 3, 1, "ASC: the face list ends after 1 of 2 faces."},
        {"asc: a face naming a missing vertex", Reader::Asc,
         text_bytes(
             "Tri-mesh, Vertices: 3 Faces: 2\nVertex list:\nVertex 0: X:0 Y:0 Z:0\n"
             "Vertex 1: X:1 Y:0 Z:0\nVertex 2: X:0 Y:1 Z:0\nFace list:\nFace 0: A:0 B:1 C:2 AB:1 BC:1 CA:1\n"
             "Face 1: A:0 B:1 C:7 AB:1 BC:1 CA:1\n"),
         true, 3, 1, "1 face left out (it names vertices the file does not have)"},
    };
}

}  // namespace

// Checks two levels of refusal: the reader's own ok and error, then, for a file it did read, the
// text the loads would give.
TEST(MalformedMeshFiles, EachIsRefusedOrKeepsOnlyItsSoundPart) {
    for (const MalformedCase& c : cases()) {
        SCOPED_TRACE(c.name);
        const MeshReadResult r = read_with(c.reader, c.file);
        // EXPECT rather than ASSERT, so that one wrong row does not keep the rows after it from
        // running.
        EXPECT_EQ(r.ok, c.ok) << r.error;
        if (!r.ok) {
            EXPECT_FALSE(r.error.empty());
            // A refused file must not leave half a mesh behind.
            EXPECT_TRUE(r.mesh.vertices.empty() && r.mesh.faces.empty());
            continue;
        }
        // Damaged OBJ vertices count too: "v x y z" and a v with a single number give two, so
        // later indices keep their meaning and "f 1 2 -1" is a face.
        EXPECT_EQ(r.mesh.vertices.size(), c.vertices);
        EXPECT_EQ(r.mesh.faces.size(), c.faces);
        // A right number of faces can still hide a wrapped index: the OBJ index 4294967296 is 2^32
        // and would become 0 if cut to 32 bits.
        expect_indices_in_range(r.mesh);
        std::string says = refusal_reason(format_of(c.reader), r);
        // Asked only when the loads accept the file, since a refusal already carries the faces
        // left out, as in "the file gives no face; 1 face left out".
        if (says.empty()) says = left_out_text(r.report);
        EXPECT_EQ(says, c.says);
    }
}
