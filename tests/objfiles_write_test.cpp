/*
 * Checks the 3DS writer byte by byte and by reading its output back, then the save command that
 * writes object.asc and object.3ds into the current directory. SmallObject supplies the mesh, and
 * InTempDir gives a save test a folder of its own, so relative names stay inside it. The failure
 * tests put old files in place, make one of the two writes fail, and expect the old contents, with
 * no stray files beside them. Messages are caught through the App's feedback callback.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "objfiles/objfiles.h"
#include "panel/commands/save_object.h"
#include "platform/platform.h"
#include "panel/app.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The object borrows the buffers of positions and faces, so those vectors must not grow after
// construction and the struct must outlive each use of the object. Only view_vertices is set, so
// the coordinates the writers put out come from there.
struct SmallObject {
    std::vector<Float3> positions;
    std::vector<Face> faces;
    MeshObject object;

    SmallObject(std::vector<Float3> p, std::vector<Face> f) : positions(std::move(p)), faces(std::move(f)) {
        object.vertex_count = static_cast<uint32_t>(positions.size());
        object.face_count = static_cast<uint32_t>(faces.size());
        object.view_vertices = positions.data();
        object.faces = faces.data();
    }
};

SmallObject example() { return SmallObject({{1, 2, 3}, {-1, 0.5f, 0}, {0, 0, -0.25f}}, {{0, 1, 2}}); }

// Low byte first, and bits above the sixteenth are dropped: 0x4D3D is stored as 3D 4D.
void put16(Bytes& b, uint32_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, so 0x12345678 is stored as 78 56 34 12.
void put32(Bytes& b, uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// Runs a test body in a fresh current directory, back to the old one afterwards.
struct InTempDir {
    char old[4096];
    std::string dir = make_temp_dir();
    // Declare this first in a test: it is then destroyed last, after everything that may still use
    // the folder.
    InTempDir() {
        EXPECT_NE(getcwd(old, sizeof old), nullptr);
        EXPECT_EQ(chdir(dir.c_str()), 0);
    }
    ~InTempDir() { EXPECT_EQ(chdir(old), 0); }
};

}  // namespace

TEST(Write3ds, LayoutIsTheDocumentedChunkTree) {
    SmallObject s = example();
    Bytes expected;
    // A chunk header is a 16-bit id and a 32-bit length that covers the header and all nested
    // chunks. The fixed 41 bytes are 6 + 6 + 7 + 6 for the four outer chunks, one of which has a
    // name byte, and 8 + 8 for the two lists with their counts. With 3 vertices and 1 face the
    // file has 41 + 36 + 8 = 85 bytes.
    const uint32_t length = 41 + 12 * 3 + 8 * 1;
    put16(expected, 0x4D4D);
    put32(expected, length);
    put16(expected, 0x3D3D);
    put32(expected, length - 6);
    put16(expected, 0x4000);
    put32(expected, length - 12);
    // An empty object name is just its closing zero.
    expected.push_back(0);
    put16(expected, 0x4100);
    // 19 bytes come before this chunk: two headers of 6 and one of 6 plus the name byte. That
    // leaves 85 - 19 = 66 = 6 + 44 + 16, its own header and the two lists.
    put32(expected, length - 19);
    put16(expected, 0x4110);
    put32(expected, 8 + 12 * 3);
    put16(expected, 3);
    for (const Float3& p : s.positions)
        for (float f : {p.x, p.y, p.z}) {
            uint32_t bits;
            // The bit pattern is copied, not the number converted: 0.5f goes out as 0x3F000000.
            std::memcpy(&bits, &f, 4);
            put32(expected, bits);
        }
    put16(expected, 0x4120);
    put32(expected, 8 + 8 * 1);
    put16(expected, 1);
    // A face takes 8 bytes: its three indices and a flags word, here 0.
    for (uint32_t v : {0u, 1u, 2u, 0u}) put16(expected, v);

    EXPECT_EQ(build_3ds_image(s.object), expected);
}

TEST(Write3ds, ReadsBackToTheSameVerticesAndFacesIncludingIndex40000) {
    std::vector<Float3> positions(40001);
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] =
            Float3{static_cast<float>(i) * 0.5f, -static_cast<float>(i), 1e-3f * static_cast<float>(i)};
    // 40000 does not fit a signed 16-bit number, so reading the index as signed would turn it into
    // -25536.
    SmallObject s(positions, {{0, 1, 40000}, {40000, 39999, 2}});
    const Bytes image = build_3ds_image(s.object);
    ASSERT_EQ(image.size(), 41u + 12 * 40001 + 16);
    const size_t first_face = 41 + 12 * 40001;
    // Offset 4 is the face's third index, after two of 2 bytes each, low byte first.
    EXPECT_EQ(image[first_face + 4], 0x40);  // 40000 = 0x9C40
    EXPECT_EQ(image[first_face + 5], 0x9C);

    const ObjectCounts counts = count_3ds(image.data(), image.size());
    // These must stop the test on a mismatch, because read_3ds gets bare pointers and the buffers
    // are sized from the counts.
    ASSERT_EQ(counts.vertices, 40001u);
    ASSERT_EQ(counts.faces, 2u);
    std::vector<Float3> vertices(counts.vertices);
    std::vector<Face> faces(counts.faces);
    read_3ds(image.data(), image.size(), vertices.data(), faces.data());
    // Compares bits, so even the -0 in y of vertex 0 has to survive.
    EXPECT_EQ(std::memcmp(vertices.data(), positions.data(), 12 * positions.size()), 0);
    EXPECT_EQ(faces[0].c, 40000u);
    EXPECT_EQ(faces[1].a, 40000u);
    EXPECT_EQ(faces[1].b, 39999u);
}

TEST(Write3ds, ObjectsBeyondTheSixteenBitLimitsAreNotWritten) {
    std::vector<Float3> many(65536, Float3{1, 2, 3});
    // The counts are stored in 16 bits, so 65535 is the most that fits; 65536 would be stored as
    // 0. Leaving out the last vertex makes 65534 the highest index.
    SmallObject at_limit(std::vector<Float3>(many.begin(), many.end() - 1), {{0, 1, 65534}});
    EXPECT_TRUE(fits_3ds_limits(at_limit.object));
    EXPECT_FALSE(build_3ds_image(at_limit.object).empty());

    SmallObject too_many_vertices(many, {{0, 1, 2}});
    EXPECT_FALSE(fits_3ds_limits(too_many_vertices.object));
    EXPECT_TRUE(build_3ds_image(too_many_vertices.object).empty());

    SmallObject too_many_faces({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, std::vector<Face>(65536, Face{0, 1, 2}));
    EXPECT_FALSE(fits_3ds_limits(too_many_faces.object));
}

TEST(SaveObject, WritesBothFilesInTheCurrentDirectory) {
    InTempDir temp;
    App app;
    std::vector<std::string> messages;
    app.ui.feedback.message = [&](const char* text) { messages.push_back(text); };
    SmallObject s = example();
    app.doc.object = s.object;

    save_object(app);
    EXPECT_TRUE(messages.empty());
    // The read gives an optional, and an empty one equals no vector, so a missing file fails here
    // too.
    EXPECT_EQ(platform::read_whole_file("object.asc"), build_asc_text(s.object));
    EXPECT_EQ(platform::read_whole_file("object.3ds"), build_3ds_image(s.object));
}

TEST(SaveObject, ObjectTooLargeForThreeDsGetsTheAscFileAndAMessage) {
    InTempDir temp;
    App app;
    std::vector<std::string> messages;
    app.ui.feedback.message = [&](const char* text) { messages.push_back(text); };
    SmallObject s(std::vector<Float3>(70000, Float3{1, 2, 3}), {{0, 1, 69999}});
    app.doc.object = s.object;

    save_object(app);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "Object too large for 3DS: only object.asc written.");
    auto asc = platform::read_whole_file("object.asc");
    ASSERT_TRUE(asc.has_value());
    EXPECT_EQ(count_asc(asc->data(), asc->size()).vertices, 70000u);
    EXPECT_FALSE(platform::read_whole_file("object.3ds").has_value());
}

namespace {

// The names in the current folder (without "." and "..").
std::vector<std::string> folder_names() {
    std::vector<std::string> names;
    DIR* d = opendir(".");
    while (dirent* e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
    std::sort(names.begin(), names.end());
    return names;
}

// Child process: saves with files limited to `bytes`; exits 0 when exactly one message
// named object.asc as too large.
// The save itself keeps SIGXFSZ from ending the process.
void save_under_file_size_limit(const MeshObject& object, size_t bytes) {
    rlimit limit;
    // Lowering the hard limit as well cannot be undone by an ordinary process, which is why this
    // runs in a child.
    limit.rlim_cur = limit.rlim_max = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
    App app;
    int messages = 0;
    bool named = false;
    app.ui.feedback.message = [&](const char* m) {
        ++messages;
        named = std::strstr(m, "object.asc: the file size limit of this program was reached") != nullptr;
    };
    app.doc.object = object;
    save_object(app);
    // Leaves at once, without destructors or exit handlers inherited from the test program.
    _exit(messages == 1 && named ? 0 : 1);
}

// The two old contents differ in their last byte, so a mix-up of the files would be noticed.
const std::vector<uint8_t> OLD_ASC = {'o', 'l', 'd', ' ', 'a'};
const std::vector<uint8_t> OLD_3DS = {'o', 'l', 'd', ' ', '3'};

}  // namespace

TEST(SaveObject, AFailureKeepsBothOldFilesAndSaysWhy) {
    // object.3ds is a folder: under a write of one file after the other, object.asc
    // would be new and object.3ds old. Both must stay as they were.
    InTempDir temp;
    ASSERT_TRUE(platform::write_whole_file("object.asc", OLD_ASC.data(), OLD_ASC.size()));
    ASSERT_EQ(mkdir("object.3ds", 0755), 0);
    App app;
    std::vector<std::string> messages;
    app.ui.feedback.message = [&](const char* text) { messages.push_back(text); };
    SmallObject s = example();
    app.doc.object = s.object;

    save_object(app);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("object.3ds: Is a directory"), std::string::npos) << messages[0];
    EXPECT_EQ(platform::read_whole_file("object.asc"), OLD_ASC);
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"object.3ds", "object.asc"}));
}

TEST(SaveObject, AFullDiskKeepsBothOldFiles) {
    // A file-size limit stands for the full disk: the 3DS image fits, the ASC text does
    // not. In a child process, so the limit binds nothing else.
    InTempDir temp;
    ASSERT_TRUE(platform::write_whole_file("object.asc", OLD_ASC.data(), OLD_ASC.size()));
    ASSERT_TRUE(platform::write_whole_file("object.3ds", OLD_3DS.data(), OLD_3DS.size()));
    SmallObject s = example();
    const size_t image = build_3ds_image(s.object).size(), text = build_asc_text(s.object).size();
    // The example's image has 85 bytes, so the limit is 101; the test means something only if the
    // text is longer than that.
    ASSERT_LT(image + 16, text);
    EXPECT_EXIT(save_under_file_size_limit(s.object, image + 16), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(platform::read_whole_file("object.asc"), OLD_ASC);
    EXPECT_EQ(platform::read_whole_file("object.3ds"), OLD_3DS);
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"object.3ds", "object.asc"}));
}

TEST(SaveObject, ReplacedFilesKeepTheirPermissionBits) {
    InTempDir temp;
    ASSERT_TRUE(platform::write_whole_file("object.asc", OLD_ASC.data(), OLD_ASC.size()));
    // chmod is not filtered by the umask, and 0604 differs from the usual 0644 of a new file, so a
    // replacement with default rights would show.
    ASSERT_EQ(chmod("object.asc", 0604), 0);
    App app;
    SmallObject s = example();
    app.doc.object = s.object;
    save_object(app);
    struct stat st;
    ASSERT_EQ(stat("object.asc", &st), 0);
    // The mask removes the file type bits, which st_mode also holds.
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(platform::read_whole_file("object.asc"), build_asc_text(s.object));
    EXPECT_EQ(folder_names(), (std::vector<std::string>{"object.3ds", "object.asc"}));
}
