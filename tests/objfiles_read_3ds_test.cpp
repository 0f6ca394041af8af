/*
 * Builds 3DS files in memory from nested chunks and checks what count_3ds and read_3ds make of
 * them. The builders work from the inside out because a chunk's length covers all that is nested
 * in it, and their optional count and length arguments let a header claim something false.
 * read_both runs the count pass first, since its totals size the arrays that the read pass fills,
 * and expect_sound compares the two. Later tests use files from disk: a folder of models checked
 * against a table in its README, and a sample file damaged byte by byte.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <dirent.h>
#include <fstream>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "objfiles/objfiles.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Numbers are stored low byte first: 0x4110 becomes 10 41. Bits above the lowest 16 are cut off.
void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// A chunk with the given data and nested chunks; `length` overrides the true length.
Bytes chunk(uint16_t id, std::initializer_list<Bytes> parts, int64_t length = -1) {
    Bytes body;
    for (const Bytes& p : parts) body.insert(body.end(), p.begin(), p.end());
    Bytes b;
    put16(b, id);
    // The length counts the 6 header bytes too, so an empty chunk has length 6. An override of 0
    // or more is taken as given, which lets a test write 0 or 5.
    put32(b, length >= 0 ? static_cast<uint32_t>(length) : static_cast<uint32_t>(6 + body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// A 2-byte count, then 12 bytes per vertex: three vertices make a chunk of 6 + 2 + 36 = 44 bytes.
// A given count changes only the count field, not the data or the chunk length.
Bytes vertex_list(std::initializer_list<Float3> vs, int count = -1) {
    Bytes b;
    put16(b, count >= 0 ? static_cast<uint32_t>(count) : static_cast<uint32_t>(vs.size()));
    for (const Float3& v : vs) {
        uint8_t raw[12];
        std::memcpy(raw, &v, 12);
        b.insert(b.end(), raw, raw + 12);
    }
    return chunk(0x4110, {b});
}

struct Tri {
    uint16_t a, b, c;
};
// Eight bytes per face: three indices local to the mesh and a flag word. Nested chunks follow
// directly after the last face really written, whatever count claims.
Bytes face_list(std::initializer_list<Tri> fs, Bytes nested = {}, int count = -1) {
    Bytes b;
    put16(b, count >= 0 ? static_cast<uint32_t>(count) : static_cast<uint32_t>(fs.size()));
    for (const Tri& f : fs) {
        put16(b, f.a);
        put16(b, f.b);
        put16(b, f.c);
        put16(b, 0x7);  // edge flags, dropped by the reader
    }
    return chunk(0x4120, {b, nested});
}

// The + 1 keeps the terminating zero, by which a reader finds where the nested chunks begin.
Bytes name(const char* text) { return Bytes(text, text + std::strlen(text) + 1); }
Bytes named_object(const char* n, std::initializer_list<Bytes> parts) {
    Bytes body = name(n);
    for (const Bytes& p : parts) body.insert(body.end(), p.begin(), p.end());
    return chunk(0x4000, {body});
}
Bytes triangle_mesh(std::initializer_list<Bytes> parts) { return chunk(0x4100, parts); }
Bytes camera() { return chunk(0x4700, {Bytes(32, 0)}); }
Bytes light() { return chunk(0x4600, {Bytes(12, 0)}); }

// The main chunk around a mesh-data chunk, with materials ahead and keyframes after.
Bytes file_3ds(std::initializer_list<Bytes> objects) {
    Bytes mesh_data;
    for (const Bytes& o : objects) mesh_data.insert(mesh_data.end(), o.begin(), o.end());
    Bytes body = chunk(0x3D3E, {Bytes{3, 0, 0, 0}});  // mesh version
    Bytes objs = chunk(0x3D3D, {body, mesh_data});
    Bytes keyframes = chunk(0xB000, {Bytes(20, 0)});
    Bytes version = chunk(0x0002, {Bytes{3, 0, 0, 0}});
    return chunk(0x4D4D, {version, objs, keyframes});
}

const std::initializer_list<Float3> TRIANGLE = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};

struct Read {
    ObjectCounts counted;
    ObjectCounts read;
    std::vector<Float3> vertices;
    std::vector<Face> faces;
};

// Runs both passes on an exactly sized copy, so a sanitizer build sees any read past it.
Read read_both(const Bytes& file) {
    Bytes exact(file);
    Read r;
    r.counted = count_3ds(exact.data(), exact.size());
    // The arrays start with filler. A face slot the read pass leaves untouched keeps the largest
    // index and so fails the range check in expect_sound.
    r.vertices.assign(r.counted.vertices, Float3{-9, -9, -9});
    r.faces.assign(r.counted.faces, Face{~0u, ~0u, ~0u});
    r.read = read_3ds(exact.data(), exact.size(), r.vertices.data(), r.faces.data());
    return r;
}

// Holds for good and broken input alike. The range check uses the total vertex count, since the
// indices are already shifted to the flattened list.
void expect_sound(const Read& r) {
    EXPECT_EQ(r.read.vertices, r.counted.vertices);
    EXPECT_EQ(r.read.faces, r.counted.faces);
    for (const Face& f : r.faces) {
        EXPECT_LT(f.a, r.read.vertices);
        EXPECT_LT(f.b, r.read.vertices);
        EXPECT_LT(f.c, r.read.vertices);
    }
}

bool same(const Face& f, uint32_t a, uint32_t b, uint32_t c) { return f.a == a && f.b == b && f.c == c; }

}  // namespace

TEST(Read3ds, TwoNamedObjectsFlattenWithTheVertexBaseAdded) {
    Read r = read_both(file_3ds({
        named_object("one", {triangle_mesh({vertex_list(TRIANGLE), face_list({{0, 1, 2}})})}),
        named_object(
            "two", {triangle_mesh({vertex_list({{5, 5, 5}, {6, 5, 5}, {5, 6, 5}}), face_list({{2, 1, 0}})})}),
    }));
    expect_sound(r);
    ASSERT_EQ(r.read.vertices, 6u);
    ASSERT_EQ(r.read.faces, 2u);
    EXPECT_TRUE(same(r.faces[0], 0, 1, 2));
    // The first object brings three vertices, so the second one's 2, 1, 0 become 5, 4, 3.
    EXPECT_TRUE(same(r.faces[1], 5, 4, 3));
    EXPECT_EQ(r.vertices[4].x, 6.0f);
}

// The expected counts are totals over the file. A face list may come ahead of the vertex list it
// depends on, so its indices can't be judged until that list has been found.
TEST(Read3ds, MeshShapesWithinOneNamedObject) {
    struct Case {
        const char* what;
        Bytes file;
        uint32_t vertices, faces;
    } cases[] = {
        {"face list before vertex list",
         file_3ds({named_object("a", {triangle_mesh({face_list({{0, 1, 2}}), vertex_list(TRIANGLE)})})}), 3,
         1},
        {"face list with m = 0",
         file_3ds({named_object("a", {triangle_mesh({vertex_list(TRIANGLE), face_list({})})})}), 3, 0},
        // Its vertices are kept; the next object's face list stays with the next object.
        {"vertex list without face list",
         file_3ds({named_object("a", {triangle_mesh({vertex_list(TRIANGLE)})}),
                   named_object(
                       "b", {triangle_mesh({vertex_list(TRIANGLE), face_list({{0, 1, 2}, {1, 2, 0}})})})}),
         6, 2},
        {"empty triangle mesh", file_3ds({named_object("a", {triangle_mesh({})})}), 0, 0},
        {"face list without vertex list drops its faces",
         file_3ds({named_object("a", {triangle_mesh({face_list({{0, 1, 2}})})})}), 0, 0},
        {"nested chunks after the faces",
         file_3ds({named_object("a", {triangle_mesh({vertex_list(TRIANGLE),
                                                     face_list({{0, 1, 2}}, chunk(0x4150, {Bytes(4, 1)}))})}),
                   named_object("b", {triangle_mesh({vertex_list(TRIANGLE), face_list({{0, 1, 2}})})})}),
         6, 2},
        {"other chunks ahead of the triangle mesh",
         file_3ds({named_object(
             "a", {chunk(0x4010, {}), triangle_mesh({vertex_list(TRIANGLE), face_list({{0, 1, 2}})})})}),
         3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read r = read_both(c.file);
        expect_sound(r);
        EXPECT_EQ(r.read.vertices, c.vertices);
        EXPECT_EQ(r.read.faces, c.faces);
    }
}

// A camera or a light is a named object without a triangle mesh: it must not make the
// walk step over the next named object, mesh and all.
TEST(Read3ds, CamerasAndLightsDoNotHideTheFollowingMeshes) {
    Read r = read_both(file_3ds({
        named_object("Camera01", {camera()}),
        named_object("Box", {triangle_mesh({vertex_list(TRIANGLE), face_list({{0, 1, 2}})})}),
        named_object("Light01", {light()}),
        named_object("Box2", {triangle_mesh({vertex_list(TRIANGLE), face_list({{0, 2, 1}})})}),
    }));
    expect_sound(r);
    EXPECT_EQ(r.read.vertices, 6u);
    ASSERT_EQ(r.read.faces, 2u);
    EXPECT_TRUE(same(r.faces[1], 3, 5, 4));
}

// No keyframe chunk follows here, so the last face record, its mesh, its object and the file all
// end at byte 86. A bounds check that refuses an end equal to the file size would lose the face.
TEST(Read3ds, FileEndingRightAfterTheLastFaceListIsReadWhole) {
    Bytes mesh_data =
        chunk(0x3D3D, {named_object("a", {triangle_mesh({vertex_list(TRIANGLE), face_list({{0, 1, 2}})})})});
    Bytes file = chunk(0x4D4D, {mesh_data});
    Read r = read_both(file);
    expect_sound(r);
    EXPECT_EQ(r.read.vertices, 3u);
    EXPECT_EQ(r.read.faces, 1u);
}

// A wrong main length rejects the whole file. Damage further in ends the walk or drops faces, and
// what was read ahead of it is kept.
TEST(Read3ds, MalformedFilesReadWhatIsSound) {
    const Bytes good = named_object("good", {triangle_mesh({vertex_list(TRIANGLE), face_list({{0, 1, 2}})})});
    Bytes main_length_wrong = file_3ds({good});
    // Byte 2 is the low byte of the main length: the file has 135 bytes and now claims 136.
    main_length_wrong[2] += 1;
    Bytes cut_in_name;  // the named object's chunk ends inside its name
    {
        // Three letters and no terminating zero: the search for the name's end must stop at the
        // end of the chunk.
        Bytes object = chunk(0x4000, {Bytes{'a', 'b', 'c'}});
        cut_in_name = chunk(0x4D4D, {chunk(0x3D3D, {good, object})});
    }
    Bytes past_the_end;  // inner chunks claim more bytes than the file has
    {
        Bytes object = named_object("a", {triangle_mesh({vertex_list(TRIANGLE), face_list({{0, 1, 2}})})});
        // The true length is 74, and 0xFF makes it 255 in a file of 86 bytes. The main chunk keeps
        // its true length, or the file would be refused before the walk gets here.
        object[2] = 0xFF;  // length of the named object far past the end
        Bytes mesh_data = chunk(0x3D3D, {object}, 0x7FFFFFFF);
        Bytes body = mesh_data;
        past_the_end = chunk(0x4D4D, {body});
    }
    Bytes vertex_list_past_file;  // last chunk: count and length run past the end
    {
        Bytes list = vertex_list(TRIANGLE, 1000);
        // The length becomes 0xFFFF, enough for 1000 vertices of 12 bytes, so only the file's end
        // limits the list: 36 bytes of coordinates are there and 3 vertices are kept.
        list[2] = 0xFF;
        list[3] = 0xFF;
        vertex_list_past_file =
            chunk(0x4D4D, {chunk(0x3D3D, {named_object("a", {triangle_mesh({list})})}, 0xFFFF)});
    }

    // Lengths of 0 and 5 are below the 6 header bytes, so the walk can't step on by them and
    // stops: the good object after one is not read. A face is judged against its own mesh: {0, 1,
    // 5} is dropped though the file has six vertices in all.
    struct Case {
        const char* what;
        Bytes file;
        uint32_t vertices, faces;
    } cases[] = {
        {"empty file", Bytes{}, 0, 0},
        {"shorter than a header", Bytes{0x4D, 0x4D, 4, 0}, 0, 0},
        {"main chunk length not the file size", main_length_wrong, 0, 0},
        {"no mesh data chunk", chunk(0x4D4D, {chunk(0xB000, {Bytes(8, 0)})}), 0, 0},
        {"chunk length 0 after a good object", file_3ds({good, chunk(0x4000, {name("x")}, 0), good}), 3, 1},
        {"chunk length 5 after a good object", file_3ds({good, chunk(0x4000, {name("x")}, 5), good}), 3, 1},
        {"chunk length 0 ahead of the mesh data",
         chunk(0x4D4D, {chunk(0x0002, {}, 0), chunk(0x3D3D, {good})}), 0, 0},
        {"named object running past the end", past_the_end, 3, 1},
        {"vertex list running past the file", vertex_list_past_file, 3, 0},
        {"vertex count past its chunk",
         file_3ds({named_object("a", {triangle_mesh({vertex_list(TRIANGLE, 500), face_list({{0, 1, 2}})})})}),
         3, 1},
        {"face count past its chunk",
         file_3ds(
             {named_object("a", {triangle_mesh({vertex_list(TRIANGLE), face_list({{0, 1, 2}}, {}, 9)})})}),
         3, 1},
        {"vertex list too short for its count",
         file_3ds({named_object("a", {triangle_mesh({chunk(0x4110, {}), face_list({{0, 1, 2}})})})}), 0, 0},
        {"face index not below its mesh's vertex count",
         file_3ds(
             {named_object("a", {triangle_mesh({vertex_list(TRIANGLE), face_list({{0, 1, 3}, {2, 1, 0}})})}),
              good}),
         6, 2},
        {"face index naming the next mesh's vertex",
         file_3ds(
             {named_object("a", {triangle_mesh({vertex_list(TRIANGLE), face_list({{0, 1, 5}})})}), good}),
         6, 1},
        {"truncated inside a name", cut_in_name, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Read r = read_both(c.file);
        expect_sound(r);
        EXPECT_EQ(r.read.vertices, c.vertices);
        EXPECT_EQ(r.read.faces, c.faces);
    }
}

TEST(Read3ds, DroppedFacesLeaveTheGoodOnesInOrder) {
    Read r = read_both(file_3ds({named_object(
        "a",
        {triangle_mesh({vertex_list(TRIANGLE), face_list({{0, 1, 3}, {2, 1, 0}, {9, 9, 9}, {0, 2, 1}})})})}));
    // Kept faces close up over the dropped ones: the second and fourth of the input land in slots
    // 0 and 1.
    ASSERT_EQ(r.read.faces, 2u);
    EXPECT_TRUE(same(r.faces[0], 2, 1, 0));
    EXPECT_TRUE(same(r.faces[1], 0, 2, 1));
}

namespace {

// file name -> (vertices, faces) from the content table of the test data's README.
std::map<std::string, ObjectCounts> readme_counts(const std::string& dir) {
    std::map<std::string, ObjectCounts> table;
    std::ifstream in(dir + "/README.md");
    std::string line;
    while (std::getline(in, line)) {
        // Searching backwards from position 0 can match only at the start, so this keeps rows
        // whose first cell opens with a backtick.
        if (line.rfind("| `", 0) != 0) continue;
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, '|')) cells.push_back(cell);
        // The leading bar makes cells[0] empty, so the name is in cells[1] and the counts are in
        // cells[4] and cells[5]; shorter rows are skipped.
        if (cells.size() < 6) continue;
        const size_t open = cells[1].find('`'), close = cells[1].rfind('`');
        table[cells[1].substr(open + 1, close - open - 1)] = ObjectCounts{
            static_cast<uint32_t>(std::stoul(cells[4])), static_cast<uint32_t>(std::stoul(cells[5]))};
    }
    return table;
}

// A folder that can't be opened gives an empty list; the check of the file total at the end of the
// test catches that.
std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

}  // namespace

// The walk reads every triangle mesh of every named object, so its totals are the
// README's columns (which add up all vertex and face lists) file by file: no file has
// more than one triangle mesh per named object or list per mesh, no face with a bad
// index, and cameras and lights hold no lists. The two files that are not 3DS give 0.
TEST(ReadObjectFiles, RealFilesGiveTheTotalsOfTheTestDataTable) {
    const std::string dir = testdata_dir();
    if (dir.empty()) GTEST_SKIP() << "test data folder /work/shared/testdata is absent";
    const std::map<std::string, ObjectCounts> table = readme_counts(dir);
    int checked = 0;
    for (const char* sub : {"3ds", "asc"}) {
        for (const std::string& file : files_in(dir + "/" + sub)) {
            const std::string key = std::string(sub) + "/" + file;
            SCOPED_TRACE(key);
            auto row = table.find(key);
            ASSERT_NE(row, table.end()) << "not in the README table";
            auto data = platform::read_whole_file(dir + "/" + key);
            ASSERT_TRUE(data.has_value());
            const bool is_3ds = data->size() >= 2 && (*data)[0] == 0x4D && (*data)[1] == 0x4D;
            ObjectCounts counted =
                is_3ds ? count_3ds(data->data(), data->size()) : count_asc(data->data(), data->size());
            std::vector<Float3> vertices(counted.vertices);
            std::vector<Face> faces(counted.faces);
            ObjectCounts read =
                is_3ds ? read_3ds(data->data(), data->size(), vertices.data(), faces.data())
                       : read_asc(data->data(), data->size(), counted, vertices.data(), faces.data());
            EXPECT_EQ(read.vertices, row->second.vertices);
            EXPECT_EQ(read.faces, row->second.faces);
            EXPECT_EQ(counted.vertices, read.vertices);
            EXPECT_EQ(counted.faces, read.faces);
            for (uint32_t j = 0; j < read.faces; ++j)
                ASSERT_LT(std::max({faces[j].a, faces[j].b, faces[j].c}), read.vertices);
            ++checked;
        }
    }
    // Without this a missing or empty subfolder would pass, as the loops would have nothing to
    // check.
    EXPECT_EQ(checked, 38);
}

// Every single-byte corruption and every truncation of a real multi-object file still
// gives agreeing totals and only faces whose indices are below the vertex count.
TEST(Read3ds, EveryCorruptedByteAndTruncationStaysSound) {
    auto data = platform::read_whole_file(source_path("assets/three_shapes.3ds"));
    ASSERT_TRUE(data.has_value());
    const Bytes original = *data;
    for (size_t k = 0; k < original.size(); ++k) {
        // In a length field, 0 and 5 can fall below the 6 header bytes and 0xFF can reach past the
        // end of the file.
        for (uint8_t value : {uint8_t{0x00}, uint8_t{0xFF}, uint8_t{0x05}}) {
            Bytes file = original;
            file[k] = value;
            expect_sound(read_both(file));
        }
        Bytes cut(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(k));
        // Bytes 2 to 5 hold the main length, so a shorter cut has no full field to patch. Without
        // the patch the length would not match the size, and the reader would stop at the header.
        // A cut of 300 bytes gets 2C 01 00 00.
        if (cut.size() >= 6) {
            const uint32_t size = static_cast<uint32_t>(cut.size());
            for (int b = 0; b < 4; ++b)
                cut[2 + b] = static_cast<uint8_t>(size >> (8 * b));  // keep the header test
        }
        expect_sound(read_both(cut));
        // expect_sound uses EXPECT and so carries on after a failure; this stops at the first bad
        // offset and names it.
        if (HasFailure()) FAIL() << "at byte " << k;
    }
}
