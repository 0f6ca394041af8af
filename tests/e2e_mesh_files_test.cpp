// End-to-end: the interchange formats saved with `save PATH` (Ctrl+S in the window) and
// opened again.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include <string>

#include "objfiles/mesh_files.h"
#include "panel/commands/save_object_as.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

// These tests drive the headless program with scripts and check what it prints and which files it
// leaves. A torus is saved as STL, PLY and OBJ, and the results are opened again by the program
// itself or parsed here with the mesh readers. Two small glTF documents add a format that is only
// read, once with its buffer embedded and once with it in a separate file. The vertex and face
// counts serve as the fingerprint of a mesh, so a wrong, doubled or missing load shows as a
// different number.
std::string model() { return "'" + source_path("assets/torus.3ds") + "'"; }

// Picks the reader from both the path and the content. An unreadable file or another format gives
// a default result, so callers check `ok` before they use the mesh.
MeshReadResult read_back(const std::string& path) {
    const auto bytes = platform::read_whole_file(path);
    if (!bytes) return {};
    switch (detect_mesh_format(path, bytes->data(), bytes->size())) {
    case MeshFileFormat::Stl: return read_stl(bytes->data(), bytes->size());
    case MeshFileFormat::Ply: return read_ply(bytes->data(), bytes->size());
    case MeshFileFormat::Obj: return read_obj(bytes->data(), bytes->size());
    default: return {};
    }
}

// Collects what follows the prefix on each line that starts with it, in output order: "Vertices:
// 6" with the prefix "Vertices: " gives "6". Tests compare the whole list, so an extra or missing
// line fails too.
std::vector<std::string> lines_after(const std::string& out, const std::string& prefix) {
    std::vector<std::string> found;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        if (end == std::string::npos) end = out.size();
        // Compares at the line start only, so the prefix in mid-line does not count. A prefix
        // without a newline can't match past the line's end, which keeps the length below from
        // wrapping round.
        if (out.compare(start, prefix.size(), prefix) == 0)
            found.push_back(out.substr(start + prefix.size(), end - start - prefix.size()));
        // For a last line without a newline this goes past the size and ends the loop.
        start = end + 1;
    }
    return found;
}

// ASSERT_TRUE returns from the function it stands in, so it needs a void one; a failure here
// leaves this helper, not the calling test.
void write_text(const std::string& path, const std::string& text) {
    ASSERT_TRUE(platform::write_whole_file(path, text.data(), text.size())) << path;
}

// One triangle used by two nodes, moved apart: 6 vertices, 2 faces. Its buffer is the
// three corners (0, 0, 0), (1, 0, 0), (0, 1, 0) as f32, then u16 indices 0, 1, 2.
std::string two_node_gltf(const std::string& buffer_uri) {
    // The indices start at byte 36, after 3 corners of 12 bytes, and take 6 bytes; 2 bytes of
    // padding bring the buffer to 44.
    return R"({"asset": {"version": "2.0"}, "scenes": [{"nodes": [0, 1]}],
  "nodes": [{"mesh": 0}, {"mesh": 0, "translation": [0, 0, 3]}],
  "meshes": [{"primitives": [{"attributes": {"POSITION": 0}, "indices": 1}]}],
  "accessors": [{"bufferView": 0, "componentType": 5126, "count": 3, "type": "VEC3"},
                {"bufferView": 1, "componentType": 5123, "count": 3, "type": "SCALAR"}],
  "bufferViews": [{"buffer": 0, "byteLength": 36}, {"buffer": 0, "byteOffset": 36, "byteLength": 6}],
  "buffers": [{"byteLength": 44, "uri": ")" +
           buffer_uri + R"("}]})";
}
const char* TRIANGLE_BASE64 = "AAAAAAAAAAAAAAAAAACAPwAAAAAAAAAAAAAAAAAAgD8AAAAAAAABAAIAAAA=";

}  // namespace

TEST(EndToEndMeshFiles, EveryFormatOpensFromTheCommandLineOpenNAndMAndRebuildsFromTheKeptFile) {
    const std::string dir = make_temp_dir();
    ASSERT_EQ(run_headless("save t.stl\nsave t.ply\nsave t.obj\n", model(), dir).exit_code, 0);
    write_text(dir + "/embedded.gltf",
               two_node_gltf(std::string("data:application/octet-stream;base64,") + TRIANGLE_BASE64));
    // The same document with its buffer in a file beside it, read from the file's folder.
    write_text(dir + "/outside.gltf", two_node_gltf("tri.bin"));
    // The braces build the string byte by byte, so its zero bytes are kept, where a plain literal
    // would end at the first. The casts are needed because 0x80 does not fit a signed char and
    // narrowing is an error in braces.
    const std::string tri = {0,          0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, char(0x80),
                             0x3F,       0,    0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                             char(0x80), 0x3F, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 0, 0};
    write_text(dir + "/tri.bin", tri);

    // From the command line, from another folder.
    for (const char* name : {"t.stl", "t.ply", "t.obj"}) {
        const RunResult r = run_headless("stats\n", "'" + dir + "/" + name + "'");
        ASSERT_EQ(r.exit_code, 0) << name << r.err;
        // STL repeats the corners of each facet, 4096 * 3 = 12288 here, so 2048 also shows that
        // equal corners are joined on reading.
        EXPECT_EQ(lines_after(r.out, "Vertices: "), std::vector<std::string>{"2048"}) << name;
        EXPECT_EQ(lines_after(r.out, "Faces: "), std::vector<std::string>{"4096"}) << name;
        // In a closed mesh each edge belongs to two faces: 4096 * 3 / 2 = 6144. Corners left
        // unjoined would raise this count.
        EXPECT_EQ(lines_after(r.out, "Unique edges: "), std::vector<std::string>{"6144"}) << name;
    }
    // Run outside the document's folder, so "tri.bin" is found only if it is looked up beside the
    // document.
    const RunResult gltf = run_headless("stats\n", "'" + dir + "/outside.gltf'");
    ASSERT_EQ(gltf.exit_code, 0) << gltf.err;
    EXPECT_EQ(lines_after(gltf.out, "Vertices: "), std::vector<std::string>{"6"}) << gltf.out;

    // "N" and "M" on each format; F2 three times goes round "cur object" back to "file",
    // which rebuilds the last file read (after "M" the merged file alone).
    const RunResult r = run_headless(
        "open t.ply\n"
        "open embedded.gltf\nkey N\nstats\n"
        "open t.obj\nkey M\nstats\n"
        "open t.stl\nkey N\nstats\n"
        "open outside.gltf\nkey M\nstats\n"
        "key F2\nkey F2\nkey F2\nstats\n",
        "", dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(lines_after(r.out, "message: "), std::vector<std::string>{}) << r.out;
    // "N" replaces the object and "M" adds to it: 6, then 6 + 2048 = 2054, 2048 alone, 2048 + 6 =
    // 2054, and 6 once the last merged file is rebuilt by itself.
    EXPECT_EQ(lines_after(r.out, "Vertices: "), (std::vector<std::string>{"6", "2054", "2048", "2054", "6"}));
    EXPECT_EQ(lines_after(r.out, "Faces: "), (std::vector<std::string>{"2", "4098", "4096", "4098", "2"}));
}

TEST(EndToEndMeshFiles, AFileThatIsNoMeshIsSaidToBeOneAndTheObjectStays) {
    const std::string dir = make_temp_dir();
    write_text(dir + "/empty.stl", "solid nothing\nendsolid\n");
    write_text(dir + "/broken.ply", "ply\nformat ascii 1.0\nelement vertex 3\n");
    const RunResult r =
        run_headless("open empty.stl\nkey N\nstats\nopen broken.ply\nkey M\nstats\n", model(), dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(lines_after(r.out, "message: "),
              (std::vector<std::string>{"Not an STL file: the text holds no facet.",
                                        "Not a PLY file: the header has no format or no end."}));
    // One count after the refused "N" and one after the refused "M": the torus is neither replaced
    // nor added to.
    EXPECT_EQ(lines_after(r.out, "Vertices: "), (std::vector<std::string>{"2048", "2048"}));

    // At start-up such a file ends the program as an unreadable one does.
    const RunResult first = run_headless("stats\n", "empty.stl", dir);
    // The exit code is 0 here too, so the refusal shows only in the message and in the "stats"
    // output that never comes.
    EXPECT_EQ(first.exit_code, 0) << first.err;
    EXPECT_EQ(lines_after(first.out, "message: "),
              std::vector<std::string>{"Not an STL file: the text holds no facet."});
    EXPECT_TRUE(lines_after(first.out, "Vertices: ").empty());
}

TEST(EndToEndMeshFiles, SaveWritesTheFormatOfTheNameAndSaysWhatHappened) {
    const std::string dir = make_temp_dir();
    // A directory under the target's name makes the save fail at that path while the folder around
    // it stays writable.
    ASSERT_EQ(mkdir((dir + "/old.stl").c_str(), 0755), 0);  // a target that can't be replaced
    const RunResult r = run_headless(
        "save torus.stl\nsave Torus.PLY\nsave torus.obj\nsave torus.3ds\nsave old.stl\nsave "
        "missing/torus.obj\n"
        "key Ctrl+S\nstats\n",
        model(), dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("status: Saved as STL: torus.stl\n"), std::string::npos) << r.out;
    // The upper-case ending is accepted, and the name is kept as typed.
    EXPECT_NE(r.out.find("status: Saved as PLY: Torus.PLY\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("status: Saved as OBJ: torus.obj\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("message: Not saved: the file name must end in .stl, .ply or .obj.\n"),
              std::string::npos);
    EXPECT_NE(r.out.find("message: Save failed, the old file kept: old.stl: Is a directory\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("message: Save failed: missing/torus.obj: No such file or directory\n"),
              std::string::npos);
    // Ctrl+S alone: no answer, the dialog is cancelled, and "speed" (S) is not stepped.
    EXPECT_EQ(r.out.find("message:", r.out.find("missing/torus.obj: No such file or directory\nstatus:")),
              std::string::npos);

    for (const char* name : {"torus.stl", "Torus.PLY", "torus.obj"}) {
        const MeshReadResult m = read_back(dir + "/" + name);
        ASSERT_TRUE(m.ok) << name << ": " << m.error;
        // The same count is expected of all three, so the STL reader has to join equal corners
        // here as well.
        EXPECT_EQ(m.mesh.vertices.size(), 2048u) << name;
        EXPECT_EQ(m.mesh.faces.size(), 4096u) << name;
    }
    struct stat info;
    // A name refused for its ending must not leave a file behind.
    EXPECT_EQ(stat((dir + "/torus.3ds").c_str(), &info), -1);
    // The failed save must leave the old target in place, still a directory.
    EXPECT_TRUE(stat((dir + "/old.stl").c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}

// Saves under a file-size limit (ulimit -f, 4 KiB here) ended the program with SIGXFSZ
// (exit 153) and left a temporary behind. Each now fails with its reason, the old files
// stay as they were, nothing else is left in the folder, and the program goes on to the
// end of its script.
TEST(EndToEndMeshFiles, SavesBeyondTheFileSizeLimitFailAndTheProgramGoesOn) {
    const std::string dir = make_temp_dir();
    for (const char* name : {"object.asc", "object.3ds", "t.stl"}) write_text(dir + "/" + name, "old");
    const RunResult r = run_headless("key F8\nsave t.stl\nstats\n", model(), dir, "ulimit -f 4;");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> messages = lines_after(r.out, "message: ");
    ASSERT_EQ(messages.size(), 2u) << r.out;
    EXPECT_EQ(
        messages[0],
        "Save failed, object.asc and object.3ds kept: object.asc: the file size limit of this program was "
        "reached (File too large)");
    EXPECT_EQ(
        messages[1],
        "Save failed, the old file kept: t.stl: the file size limit of this program was reached (File too "
        "large)");
    EXPECT_EQ(lines_after(r.out, "Faces: "), std::vector<std::string>{"4096"});
    for (const char* name : {"object.asc", "object.3ds", "t.stl"})
        EXPECT_EQ(platform::read_whole_file(dir + "/" + name), (std::vector<uint8_t>{'o', 'l', 'd'})) << name;
    std::vector<std::string> names;
    DIR* folder = opendir(dir.c_str());
    while (dirent* e = readdir(folder))
        if (e->d_name[0] != '.') names.push_back(e->d_name);
    closedir(folder);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"object.3ds", "object.asc", "t.stl"}));
}

namespace {

std::string stl_stating(uint32_t stated, uint32_t held) {
    std::string b(80, ' ');
    for (int k = 0; k < 4; ++k) b += char(stated >> (8 * k) & 0xFF);
    for (uint32_t t = 0; t < held; ++t) {
        std::string record(50, '\0');
        const float corners[9] = {0, 0, float(t), 1, 0, float(t), 0, 1, float(t)};
        std::memcpy(&record[12], corners, sizeof corners);
        b += record;
    }
    return b;
}

// The files of the trust issue, each with N, M and at start-up: what the message says.
struct BrokenFile {
    const char* name;
    std::string text;
    const char* says;
};

std::vector<BrokenFile> broken_files() {
    const std::string ply_xyz =
        "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n";
    std::string no_data =
        "ply\nformat binary_little_endian 1.0\nelement vertex 100\nproperty float x\n"
        "property float y\nproperty float z\nend_header\n";
    return {
        {"cut.ply",
         ply_xyz + "element face 4\nproperty list uchar int vertex_indices\nend_header\n"
                   "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n3 0 2",
         "PLY: the face list ends after 1 of 4 faces (line 14)."},
        {"million.stl", stl_stating(1000000, 4), "STL: the file ends after 4 of 1000000 triangles."},
        {"cut_text.stl", "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n",
         "STL: the text ends inside facet 1 (line 6)."},
        {"no_data.ply", no_data, "PLY: the vertex list ends after 0 of 100 vertices."},
        {"missing.ply",
         ply_xyz + "element face 1\nproperty list uchar int vertex_indices\nend_header\n"
                   "0 0 0\n1 0 0\n0 1 0\n3 0 1 3\n",
         "PLY: the file gives no face; 1 face left out (it names vertices the file does not have, the first "
         "at line 13)."},
        {"missing.obj", "v 0 0 0\nv 1 0 0\nf 1 2 3\n",
         "OBJ: the file gives no face; 1 face left out (it names vertices the file does not have, the first "
         "at line 3)."},
        {"no_meshes.gltf", R"({"asset": {"version": "2.0"}, "meshes": []})", "glTF: the file gives no face."},
        {"mm16.3ds", std::string("MM\x10\0\0\0anything!!", 16), "3DS: the file gives no face."},
    };
}

}  // namespace

// Each of these replaced (or was merged into) the torus without a word. Now each is
// refused with the reason after the seed's message; the object, the kept file ("cur
// object" rebuilds the torus) and the undo history (Ctrl+Z still takes back the
// triangulation done before) stay as they were.
TEST(EndToEndMeshFiles, FilesCutShortOrWithoutAFaceAreRefusedAndTheObjectStays) {
    const std::string dir = make_temp_dir();
    std::string script = "key T\nstats\n";
    std::vector<std::string> expected;
    for (const BrokenFile& file : broken_files()) {
        write_text(dir + "/" + file.name, file.text);
        script += std::string("open ") + file.name + "\nkey N\nopen " + file.name + "\nkey M\n";
        expected.push_back(std::string("Not an 3d object file or read error. ") + file.says);
        expected.push_back(expected.back());
    }
    script += "stats\nkey Ctrl+Z\nstats\n";
    const RunResult r = run_headless(script, model(), dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(lines_after(r.out, "message: "), expected);
    const std::vector<std::string> faces = lines_after(r.out, "Faces: ");
    ASSERT_EQ(faces.size(), 3u);
    EXPECT_NE(faces[0], "4096");  // triangulated
    EXPECT_EQ(faces[1], faces[0]);
    EXPECT_EQ(faces[2], "4096");
    EXPECT_EQ(lines_after(r.out, "status: Undo: "), std::vector<std::string>{"do triang."});

    // At start-up the message shows; a 3DS file goes on with the empty object, the others
    // end the program.
    for (const BrokenFile& file : broken_files()) {
        const RunResult first = run_headless("stats\n", file.name, dir);
        EXPECT_EQ(first.exit_code, 0) << file.name << first.err;
        EXPECT_EQ(lines_after(first.out, "message: "),
                  std::vector<std::string>{std::string("Not an 3d object file or read error. ") + file.says});
        const bool goes_on = std::string(file.name) == "mm16.3ds";
        EXPECT_EQ(lines_after(first.out, "Faces: "),
                  goes_on ? std::vector<std::string>{"0"} : std::vector<std::string>{})
            << file.name;
    }
}

// A whole file with faces it must leave out loads what is sound and says what it left out.
TEST(EndToEndMeshFiles, AFileWithFacesLeftOutLoadsTheRestAndSaysSo) {
    const std::string dir = make_temp_dir();
    write_text(dir + "/some.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 1 2 9\nf 2 4 3\n");
    const std::string note =
        "Opened some.obj: 1 face left out (it names vertices the file does not have, the first at line 6)";
    const RunResult r = run_headless("open some.obj\nkey N\nstats\n", model(), dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(lines_after(r.out, "message: "), std::vector<std::string>{});
    EXPECT_EQ(lines_after(r.out, "Faces: "), std::vector<std::string>{"2"});
    const std::vector<std::string> statuses = lines_after(r.out, "status: ");
    EXPECT_NE(std::find(statuses.begin(), statuses.end(), note), statuses.end()) << r.out;
    const RunResult first = run_headless("stats\n", "some.obj", dir);
    const std::vector<std::string> first_statuses = lines_after(first.out, "status: ");
    EXPECT_NE(std::find(first_statuses.begin(), first_statuses.end(), note), first_statuses.end())
        << first.out;
}

// A glTF file nested 20,000 arrays deep ended the program with SIGSEGV (the parser ran
// the stack out), the user's object with it. It is refused before parsing.
TEST(EndToEndMeshFiles, DeeplyNestedGltfIsRefusedAndTheObjectStays) {
    const std::string dir = make_temp_dir();
    write_text(dir + "/deep.gltf", R"({"asset": {"version": "2.0"}, "extras": )" + std::string(20000, '[') +
                                       std::string(20000, ']') + "}");
    const RunResult r = run_headless("open deep.gltf\nkey N\nstats\n", model(), dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(lines_after(r.out, "message: "),
              std::vector<std::string>{"Not a glTF file: its JSON nests more than 512 levels deep."});
    EXPECT_EQ(lines_after(r.out, "Faces: "), std::vector<std::string>{"4096"});
}

TEST(SaveDialog, ProposesTheOpenFilesFolderAndNameAndCompletesANameWithoutExtension) {
    EXPECT_EQ(save_proposal("/m/torus.3ds"), "/m/torus.stl");
    EXPECT_EQ(save_proposal("/m/cup.PLY"), "/m/cup.PLY");
    EXPECT_EQ(save_proposal("/m.d/README"), "/m.d/README.stl");
    EXPECT_EQ(save_proposal(""), "");
    EXPECT_EQ(save_file_filters_for("/m/cup.ply").front().pattern, std::string("*.ply"));
    EXPECT_EQ(save_file_filters_for("/m/cup.stl").size(), 3u);
    EXPECT_EQ(with_default_extension("/m/ring", "*.obj"), "/m/ring.obj");
    EXPECT_EQ(with_default_extension("/m.d/ring", "*.obj"), "/m.d/ring.obj");
    EXPECT_EQ(with_default_extension("/m/ring.ply", "*.obj"), "/m/ring.ply");

    // Headless, `save NAME` without an extension saves the type the dialog offers first:
    // the open file's own when it is one that is saved, STL for a 3DS file.
    const std::string dir = make_temp_dir();
    RunResult r = run_headless("save ring\nsave torus.stl\nsave torus\n", model(), dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("status: Saved as STL: ring.stl\n"), std::string::npos) << r.out;
    // An existing file of the completed name is not replaced without its whole name.
    EXPECT_NE(r.out.find("message: Not saved: torus.stl exists"), std::string::npos) << r.out;
}

// A save into a folder that is not there names the path in its message; a path of
// thousands of characters is shortened there.
TEST(EndToEndMeshFiles, AFailedSaveShortensALongPathInItsMessage) {
    const std::string dir = make_temp_dir();
    const std::string path = dir + "/" + std::string(3000, 'd') + "/t.stl";
    const RunResult r = run_headless("save " + path + "\n", model(), dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<std::string> messages = lines_after(r.out, "message: ");
    ASSERT_EQ(messages.size(), 1u) << r.out;
    EXPECT_LT(messages[0].size(), 200u) << messages[0];
    EXPECT_NE(messages[0].find("..."), std::string::npos) << messages[0];
}
