/*
 * Checks the ASC text writer and reader, separately and against each other. Reading takes two
 * steps: count_asc finds how many vertices and faces to allow for, then read_asc fills arrays of
 * that size and returns how many it really read. The writer tests compare exact text and feed it
 * back to the reader. The rest give the reader damaged, truncated or foreign text and check that
 * the counts stay within bounds and that each face kept refers to vertices that were read.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "objfiles/objfiles.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytes_of(const std::string& s) { return Bytes(s.begin(), s.end()); }

// counted is the upper limit from the first step and read the outcome of the second; the vectors
// are cut down to read.
struct Read {
    ObjectCounts counted;
    ObjectCounts read;
    std::vector<Float3> vertices;
    std::vector<Face> faces;
};

// Runs both steps in the order a caller needs, since the arrays are sized from the first result.
Read read_both(const Bytes& file) {
    Read r;
    r.counted = count_asc(file.data(), file.size());
    // The fill values make unwritten entries visible: a face counted as read but left at ~0u fails
    // the callers' check that indices lie below the vertex count.
    r.vertices.assign(r.counted.vertices, Float3{-9, -9, -9});
    r.faces.assign(r.counted.faces, Face{~0u, ~0u, ~0u});
    r.read = read_asc(file.data(), file.size(), r.counted, r.vertices.data(), r.faces.data());
    EXPECT_LE(r.read.vertices, r.counted.vertices);
    EXPECT_LE(r.read.faces, r.counted.faces);
    r.vertices.resize(r.read.vertices);
    r.faces.resize(r.read.faces);
    return r;
}

// Spaces matter here. A positive number follows two blanks and a negative one puts its sign in the
// second, so "X:  1.0" and "X: -1.0" have their digits in the same column.
const char* const EXAMPLE_TEXT =
    "Ambient light color: Red=0.3 Green=0.3 Blue=0.3\r\n"
    "Named Object: \"Object01\"\r\n"
    "Tri-mesh, Vertices:  3 Faces:  1 \r\n"
    "Vertex list: \r\n"
    "Vertex  0:  X:  1.0 Y:  2.0 Z:  3.0\r\n"
    "Vertex  1:  X: -1.0 Y:  0.5 Z:  0.0\r\n"
    "Vertex  2:  X:  0.0 Y:  0.0 Z: -0.25\r\n"
    "Face list: \r\n"
    "Face 0:    A: 0  B:  1 C: 2  AB:1 BC:1 CA:1  \r\n"
    "Material:\"r0g0b255a255\"\r\n";

// An object for the writer whose arrays belong to the two vectors, so nothing has to be released.
// A copy would still point into the vectors of the first one, so use it where it was built.
struct SmallObject {
    std::vector<Float3> positions;
    std::vector<Face> faces;
    MeshObject object;

    SmallObject(std::vector<Float3> p, std::vector<Face> f) : positions(std::move(p)), faces(std::move(f)) {
        object.vertex_count = static_cast<uint32_t>(positions.size());
        object.face_count = static_cast<uint32_t>(faces.size());
        // The writer takes positions from view_vertices, so only that pointer is set.
        object.view_vertices = positions.data();
        object.faces = faces.data();
    }
};

}  // namespace

TEST(WriteAsc, OneFaceObjectGivesTheDocumentedTextByteForByte) {
    SmallObject s({{1, 2, 3}, {-1, 0.5f, 0}, {0, 0, -0.25f}}, {{0, 1, 2}});
    const Bytes text = build_asc_text(s.object);
    EXPECT_EQ(std::string(text.begin(), text.end()), EXAMPLE_TEXT);
}

TEST(WriteAsc, TextReadsBackToTheSameVerticesAndFaces) {
    // Each value survives six fraction digits: 123.015625 is 123 + 1/64 and needs all six, and
    // 0.1f is written as 0.100000, which reads back to the same float.
    SmallObject s({{1, 2, 3}, {-1, 0.5f, 0}, {0, 0, -0.25f}, {0.1f, -123.015625f, 7e6f}},
                  {{0, 1, 2}, {3, 2, 1}});
    Read r = read_both(build_asc_text(s.object));
    ASSERT_EQ(r.read.vertices, 4u);
    ASSERT_EQ(r.read.faces, 2u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r.vertices[i].x, s.positions[i].x) << i;
        EXPECT_EQ(r.vertices[i].y, s.positions[i].y) << i;
        EXPECT_EQ(r.vertices[i].z, s.positions[i].z) << i;
    }
    EXPECT_EQ(r.faces[1].a, 3u);
    EXPECT_EQ(r.faces[1].b, 2u);
    EXPECT_EQ(r.faces[1].c, 1u);
}

TEST(WriteAsc, MissingViewVerticesWriteAnEmptyObject) {
    SmallObject s({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {{0, 1, 2}});
    s.object.view_vertices = nullptr;
    const Bytes text = build_asc_text(s.object);
    const std::string t(text.begin(), text.end());
    // The face count drops to 0 as well, although the object still has a face, because its indices
    // would refer to vertices that are not written.
    EXPECT_NE(t.find("Vertices:  0 Faces:  0 \r\n"), std::string::npos);
    EXPECT_EQ(t.find("Face 0"), std::string::npos);
}

TEST(ParseNumbers, DigitRunsAndCoordinates) {
    const Bytes text = bytes_of("x1234567890 42 -0.25 3.14159265 0.100000 -0.000000 12. .5 -");
    // The position is that of the last digit, and reading goes left from there: nine digits back
    // from the final 0 leaves out the leading 1.
    EXPECT_EQ(parse_uint_backwards(text.data(), 10), 234567890u);  // at most nine digits
    EXPECT_EQ(parse_uint_backwards(text.data(), 13), 42u);
    EXPECT_EQ(parse_uint_backwards(text.data(), 0), 0u);
    EXPECT_EQ(parse_float(text.data(), text.size(), 15), -0.25f);
    // Seven fraction digits are used. 3.1415926 and 3.14159265 round to different floats, so
    // reading one more digit would show.
    EXPECT_EQ(parse_float(text.data(), text.size(), 21), 3.1415926f);  // the eighth digit ends it
    EXPECT_EQ(parse_float(text.data(), text.size(), 32), 0.1f);
    const float negative_zero = parse_float(text.data(), text.size(), 41);
    EXPECT_EQ(negative_zero, 0.0f);
    EXPECT_TRUE(std::signbit(negative_zero));
    EXPECT_EQ(parse_float(text.data(), text.size(), 51), 12.0f);
    EXPECT_EQ(parse_float(text.data(), text.size(), 55), 0.5f);
    EXPECT_EQ(parse_float(text.data(), text.size(), 58), 0.0f);  // "-" at the very end
}

TEST(ParseNumbers, OverlongDigitRunIsHeldAtTheLargestFloat) {
    // Sixty nines are near 1e60, far above what a float holds.
    const Bytes text(60, '9');
    EXPECT_EQ(parse_float(text.data(), text.size(), 0), 3.4028234664e38f);
}

// Each row gives the counts from count_asc and then those from read_asc. Cutting the vertices at
// 60 bytes ends the second line at its "Z", so one vertex remains. Cutting the faces at 40 bytes
// loses just the final newline of the first face, which still counts. When only 3 of 5 vertices
// are found, no faces are read. A face with index 3 among 3 vertices is left out, and the next one
// is kept.
TEST(ReadAsc, MalformedTextsReadWhatIsSound) {
    const std::string head = "Tri-mesh, Vertices: 3     Faces: 2\r\nVertex list:\r\n";
    const std::string vertices =
        "Vertex 0:  X:0     Y:0     Z:0\r\nVertex 1:  X:1     Y:0     Z:0\r\nVertex 2:  X:0     Y:1     "
        "Z:0\r\n";
    const std::string faces = "Face list:\r\nFace 0:    A:0 B:1 C:2 AB:1\r\nFace 1:    A:2 B:1 C:0 AB:1\r\n";
    struct Case {
        const char* what;
        std::string text;
        uint32_t counted_vertices, counted_faces;
        uint32_t vertices, faces;
    } cases[] = {
        {"sound", head + vertices + faces, 3, 2, 3, 2},
        {"empty file", "", 0, 0, 0, 0},
        {"no Vertices word", "Tri-mesh, Verts: 3 Faces: 2\r\n" + vertices + faces, 0, 0, 0, 0},
        {"no number after Vertices", "Vertices: none at all", 0, 0, 0, 0},
        {"no Face after the vertex count", "Tri-mesh, Vertices: 3\r\n" + vertices, 3, 0, 0, 0},
        {"truncated in the vertex list", head + vertices.substr(0, 60), 3, 2, 1, 0},
        {"truncated in the face list", head + vertices + faces.substr(0, 40), 3, 2, 3, 1},
        {"fewer vertex lines than counted",
         "Tri-mesh, Vertices: 5     Faces: 2\r\nVertex list:\r\n" + vertices + faces, 5, 2, 3, 0},
        {"face index not below the vertex count",
         head + vertices + "Face list:\r\nFace 0:    A:0 B:1 C:3 AB:1\r\nFace 1:    A:2 B:1 C:0 AB:1\r\n", 3,
         2, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read r = read_both(bytes_of(c.text));
        EXPECT_EQ(r.counted.vertices, c.counted_vertices);
        EXPECT_EQ(r.counted.faces, c.counted_faces);
        EXPECT_EQ(r.read.vertices, c.vertices);
        EXPECT_EQ(r.read.faces, c.faces);
        for (const Face& f : r.faces) EXPECT_LT(std::max({f.a, f.b, f.c}), r.read.vertices);
    }
}

// Counts far beyond what the text can hold are cut to what it can hold (ten bytes per
// vertex, eight per face), so no reader asks for gigabytes; reading then stops at the
// first vertex line that is not there, before the faces.
TEST(ReadAsc, HugeCountsAreBoundedByTheFileSize) {
    const Bytes text = bytes_of(
        "Tri-mesh, Vertices: 999999999 Faces: 999999999\r\nVertex list:\r\n"
        "Vertex 0:  X:0     Y:0     Z:0\r\nVertex 1:  X:1     Y:0     Z:0\r\nVertex 2:  X:0     Y:1     "
        "Z:0\r\n"
        "Face list:\r\nFace 0:    A:0 B:1 C:2 AB:1\r\n");
    Read r = read_both(text);
    // The text has 199 bytes, which allows 19 vertices and 24 faces. Only 3 vertices are found,
    // short of 19, so the faces are not read.
    EXPECT_EQ(r.counted.vertices, text.size() / 10);
    EXPECT_EQ(r.counted.faces, text.size() / 8);
    EXPECT_EQ(r.read.vertices, 3u);
    EXPECT_EQ(r.read.faces, 0u);
}

TEST(ReadAsc, ReadsTheLayoutOfOtherSoftware) {
    // Differs from the writer's own layout in spacing, in whole numbers without a point and in
    // extra lines after the faces.
    Read r =
        read_both(bytes_of("Named object: \"Cube\"\r\nTri-mesh, Vertices: 3     Faces: 1\r\nVertex list:\r\n"
                           "Vertex 0:  X:-1.000000     Y:-0.000000     Z:1.5\r\n"
                           "Vertex 1:  X:2.25     Y:3     Z:-4.125\r\n"
                           "Vertex 2:  X:0.1     Y:0     Z:0\r\n"
                           "Face list:\r\nFace 0:    A:2 B:0 C:1 AB:1 BC:1 "
                           "CA:1\r\nMaterial:\"r255g255b255a0\"\r\nSmoothing:  1\r\n"));
    ASSERT_EQ(r.read.vertices, 3u);
    ASSERT_EQ(r.read.faces, 1u);
    EXPECT_EQ(r.vertices[0].x, -1.0f);
    EXPECT_EQ(r.vertices[0].z, 1.5f);
    EXPECT_EQ(r.vertices[1].y, 3.0f);
    EXPECT_EQ(r.vertices[1].z, -4.125f);
    EXPECT_EQ(r.vertices[2].x, 0.1f);
    EXPECT_EQ(r.faces[0].a, 2u);
    EXPECT_EQ(r.faces[0].c, 1u);
}

// Every truncation and every single-byte change of a written text stays within the
// counted arrays and leaves only faces whose indices are below the vertex count.
TEST(ReadAsc, EveryCorruptedByteAndTruncationStaysSound) {
    const Bytes original = bytes_of(EXAMPLE_TEXT);
    // k runs up to and including the size, so the last round tests the whole text unchanged and
    // has no byte to replace.
    for (size_t k = 0; k <= original.size(); ++k) {
        std::vector<Bytes> variants{
            Bytes(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(k))};
        if (k < original.size())
            for (uint8_t value : {uint8_t{'9'}, uint8_t{'F'}, uint8_t{'-'}, uint8_t{'.'}, uint8_t{0}}) {
                // Each variant starts from a fresh copy, so exactly one byte differs from the
                // original.
                variants.push_back(original);
                variants.back()[k] = value;
            }
        for (const Bytes& file : variants) {
            Read r = read_both(Bytes(file));
            for (const Face& f : r.faces) EXPECT_LT(std::max({f.a, f.b, f.c}), r.read.vertices);
        }
        // Stops at the first position that fails, so the message names it and later positions do
        // not flood the output.
        if (HasFailure()) FAIL() << "at byte " << k;
    }
}
