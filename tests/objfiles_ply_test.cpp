/*
 * Checks that read_ply gives the same mesh whatever the encoding and number types of the file.
 * make_ply writes one fixed shape as a PlyCase asks, sending each value through put_typed, and the
 * first test compares every result with CORNERS and the same three triangles. The other two tests
 * use hand-written ASCII files, for exact coordinate values with CRLF line ends and for polygons
 * that must be left out.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "mesh_file_fixtures.h"

namespace {

enum class Encoding { Ascii, Little, Big };

// Appends one value of the PLY type `type` in the encoding.
void put_typed(Bytes& b, std::ostringstream& text, Encoding e, const std::string& type, double v) {
    // ASCII values go to text and binary ones to b, so for one file only one of the two receives
    // values. The type does not matter for ASCII.
    if (e == Encoding::Ascii) {
        text << v << ' ';
        return;
    }
    const bool big = e == Encoding::Big;
    // Both spellings of each type are matched. A name that matches none writes nothing, which
    // would shift all binary values after it, so a new type needs its line here.
    if (type == "char" || type == "int8") put_value<int8_t>(b, static_cast<int8_t>(v), big);
    if (type == "uchar" || type == "uint8") put_value<uint8_t>(b, static_cast<uint8_t>(v), big);
    if (type == "short" || type == "int16") put_value<int16_t>(b, static_cast<int16_t>(v), big);
    if (type == "ushort" || type == "uint16") put_value<uint16_t>(b, static_cast<uint16_t>(v), big);
    if (type == "int" || type == "int32") put_value<int32_t>(b, static_cast<int32_t>(v), big);
    if (type == "uint" || type == "uint32") put_value<uint32_t>(b, static_cast<uint32_t>(v), big);
    if (type == "float" || type == "float32") put_value<float>(b, static_cast<float>(v), big);
    if (type == "double" || type == "float64") put_value<double>(b, v, big);
}

struct PlyCase {
    Encoding encoding;
    const char* coordinate_type;
    const char* count_type;
    const char* index_type;
    const char* list_name;
};

// Whole numbers from 0 to 9, so they fit every coordinate type used below, uchar included, and
// come back exactly.
const std::vector<Float3> CORNERS = {{0, 0, 0}, {2, 0, 0}, {2, 3, 1}, {0, 3, 1}, {1, 5, 9}};

// Five vertices with properties around x, y, z; a quad and a triangle with a property
// before their list; an edge element and a material element with a list after them.
Bytes make_ply(const PlyCase& c) {
    const char* format = c.encoding == Encoding::Ascii    ? "ascii"
                         : c.encoding == Encoding::Little ? "binary_little_endian"
                                                          : "binary_big_endian";
    const std::string t = c.coordinate_type;
    std::ostringstream header;
    header << "ply\nformat " << format << " 1.0\ncomment hand-made\nobj_info test\n"
           << "element vertex 5\nproperty float nx\nproperty " << t << " x\nproperty " << t
           << " y\nproperty uchar red\n"
           << "property " << t << " z\n"
           << "element face 2\nproperty uchar flags\nproperty list " << c.count_type << ' ' << c.index_type
           << ' ' << c.list_name << "\n"
           << "element edge 2\nproperty int vertex1\nproperty int vertex2\n"
           << "element material 1\nproperty list uchar float weights\nend_header\n";
    Bytes b = text_bytes(header.str());
    std::ostringstream text;
    // Values must be put in the order the header declares them, since binary data carries no names
    // or separators.
    auto put = [&](const std::string& type, double v) { put_typed(b, text, c.encoding, type, v); };
    auto end_line = [&] {
        if (c.encoding == Encoding::Ascii) text << '\n';
    };
    for (const Float3& v : CORNERS) {
        // The values that are not coordinates, 0.5 and 200, differ from all corners, so a reader
        // that took the wrong property would show it in the vertices.
        put("float", 0.5);
        put(t, v.x);
        put(t, v.y);
        put("uchar", 200);
        put(t, v.z);
        end_line();
    }
    // Expected as three triangles: the quad 0 1 2 3 splits into 0 1 2 and 0 2 3, and the triangle
    // stays 1 4 2.
    const std::vector<std::vector<int>> polygons = {{0, 1, 2, 3}, {1, 4, 2}};
    for (const auto& polygon : polygons) {
        put("uchar", 7);
        put(c.count_type, static_cast<double>(polygon.size()));
        for (int i : polygon) put(c.index_type, i);
        end_line();
    }
    for (int k = 0; k < 2; ++k) {
        put("int", k);
        put("int", k + 1);
        end_line();
    }
    // The list length for weights, so it must equal the number of floats put after it.
    put("uchar", 2);
    put("float", 0.25);
    put("float", 0.75);
    end_line();
    // Empty for the binary encodings, whose values are already in b behind the header.
    const std::string body = text.str();
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

}  // namespace

TEST(PlyReader, EveryEncodingAndNumericTypeReadsTheSameMesh) {
    const PlyCase cases[] = {
        {Encoding::Ascii, "float", "uchar", "int", "vertex_indices"},
        {Encoding::Ascii, "double", "int", "uint", "vertex_index"},
        {Encoding::Little, "float", "uchar", "int", "vertex_indices"},
        {Encoding::Little, "double", "ushort", "uint", "vertex_indices"},
        {Encoding::Little, "short", "uint8", "uint16", "vertex_index"},
        {Encoding::Little, "uchar", "char", "uchar", "vertex_indices"},
        {Encoding::Little, "int32", "uint32", "int32", "vertex_indices"},
        {Encoding::Big, "float32", "uchar", "int", "vertex_indices"},
        {Encoding::Big, "float64", "int16", "ushort", "vertex_indices"},
        {Encoding::Big, "uint16", "uchar", "char", "corners"},  // the first list of integers
    };
    for (const PlyCase& c : cases) {
        SCOPED_TRACE(std::string(c.coordinate_type) + " " + c.count_type + " " + c.index_type + " encoding " +
                     std::to_string(static_cast<int>(c.encoding)));
        const Bytes file = make_ply(c);
        const MeshReadResult r = read_ply(file.data(), file.size());
        // Ends the whole test on a failure, so the cases after it do not run; the trace above
        // names the one that failed.
        ASSERT_TRUE(r.ok) << r.error;
        expect_vertices(r.mesh, CORNERS);
        EXPECT_EQ(r.mesh.faces, (std::vector<Face>{{0, 1, 2}, {0, 2, 3}, {1, 4, 2}}));
        EXPECT_EQ(r.report.left_out.total(), 0u);
    }
}

TEST(PlyReader, FractionalAndNegativeCoordinatesKeepTheirValue) {
    const Bytes file = text_bytes(
        "ply\r\nformat ascii 1.0\r\nelement vertex 3\r\nproperty float x\r\nproperty float y\r\nproperty "
        "float z\r\n"
        "element face 1\r\nproperty list uchar int vertex_indices\r\nend_header\r\n"
        "0.1 -2.5 1e3\r\n-0.125 0 0\r\n0 0 7\r\n3 0 1 2\r\n");
    const MeshReadResult r = read_ply(file.data(), file.size());
    ASSERT_TRUE(r.ok) << r.error;
    // 0.1 has no exact float value, so this holds only if the text is rounded to the nearest
    // float, as the compiler does for 0.1f.
    EXPECT_EQ(r.mesh.vertices[0].x, 0.1f);
    EXPECT_EQ(r.mesh.vertices[0].z, 1000.0f);
    EXPECT_EQ(r.mesh.vertices[1].x, -0.125f);
    EXPECT_EQ(r.mesh.faces.size(), 1u);
}

TEST(PlyReader, PolygonNamingAMissingVertexIsDroppedWhole) {
    const Bytes file = text_bytes(
        "ply\nformat ascii 1.0\nelement vertex 4\nproperty float x\nproperty float y\nproperty float z\n"
        "element face 4\nproperty list uchar int vertex_indices\nend_header\n"
        "0 0 0\n1 0 0\n1 1 0\n0 1 0\n"
        "4 0 1 2 4\n3 0 -1 2\n2 0 1\n3 0 2 3\n");
    const MeshReadResult r = read_ply(file.data(), file.size());
    ASSERT_TRUE(r.ok) << r.error;
    // With four vertices the valid indices are 0 to 3, so 4 and -1 are out of range, and "2 0 1"
    // has too few corners. The quad 0 1 2 4 must not leave its first triangle 0 1 2 behind.
    EXPECT_EQ(r.mesh.faces, (std::vector<Face>{{0, 2, 3}}));
    EXPECT_EQ(r.report.left_out.total(), 3u);
}
