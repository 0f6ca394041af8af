// Every sample model written in each interchange format reads back to the same mesh.
#include <gtest/gtest.h>

#include <dirent.h>

#include <cmath>

#include "mesh_file_fixtures.h"
#include "objfiles/objfiles.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

// Loads a model in two passes: the count pass sizes both arrays, then the read pass fills them
// through raw pointers, so the order can't be swapped. A file that can't be read gives an empty
// mesh.
MeshData read_model(const std::string& path) {
    MeshData m;
    const auto file = platform::read_whole_file(path);
    if (!file) return m;
    // Content tells the format: a file starting with the bytes 4D 4D goes to the 3DS reader,
    // anything else to the ASC reader. The size test comes first so that a one-byte file is not
    // indexed past its end.
    const bool is_3ds = file->size() >= 2 && (*file)[0] == 0x4D && (*file)[1] == 0x4D;
    const ObjectCounts counts =
        is_3ds ? count_3ds(file->data(), file->size()) : count_asc(file->data(), file->size());
    m.vertices.resize(counts.vertices);
    m.faces.resize(counts.faces);
    const ObjectCounts read =
        is_3ds ? read_3ds(file->data(), file->size(), m.vertices.data(), m.faces.data())
               : read_asc(file->data(), file->size(), counts, m.vertices.data(), m.faces.data());
    m.vertices.resize(read.vertices);
    m.faces.resize(read.faces);
    return m;
}

std::vector<std::string> model_paths() {
    std::vector<std::string> paths;
    for (const char* name : {"torus.3ds", "three_shapes.3ds", "sphere.asc"})
        paths.push_back(source_path(std::string("assets/") + name));
    // The real files of other software, where they are at hand.
    const std::string dir = testdata_dir();
    // Without the folder the samples alone are used. A missing subfolder is passed over, and names
    // starting with a dot are left out, which also removes the "." and ".." entries.
    if (!dir.empty()) {
        for (const char* sub : {"/3ds", "/asc"}) {
            DIR* d = opendir((dir + sub).c_str());
            if (!d) continue;
            while (dirent* e = readdir(d))
                if (e->d_name[0] != '.') paths.push_back(dir + sub + "/" + e->d_name);
            closedir(d);
        }
    }
    return paths;
}

// Text holds no NaN payload: a NaN coordinate reads back as some NaN.
bool same_position(const Float3& a, const Float3& b, bool any_nan) {
    if (same_bits(a, b)) return true;
    // Bytes are compared, not values, so 0 and -0 count as different. With any_nan set, two NaNs
    // match whatever their bits.
    auto same = [any_nan](float p, float q) {
        return std::memcmp(&p, &q, 4) == 0 || (any_nan && std::isnan(p) && std::isnan(q));
    };
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}

// The size checks come first because the loops index both meshes with one counter. A failed ASSERT
// leaves this helper only; the calling test goes on.
void expect_same_mesh(const MeshData& read, const MeshData& expected, bool any_nan = false) {
    ASSERT_EQ(read.vertices.size(), expected.vertices.size());
    ASSERT_EQ(read.faces.size(), expected.faces.size());
    for (size_t i = 0; i < expected.vertices.size(); ++i)
        ASSERT_TRUE(same_position(read.vertices[i], expected.vertices[i], any_nan)) << "vertex " << i;
    for (size_t j = 0; j < expected.faces.size(); ++j)
        ASSERT_EQ(read.faces[j], expected.faces[j]) << "face " << j;
}

}  // namespace

TEST(MeshRoundTrip, EveryModelInEveryFormatReadsBackBitForBit) {
    if (testdata_dir().empty()) std::printf("(no test-data folder: only the sample models)\n");
    for (const std::string& path : model_paths()) {
        SCOPED_TRACE(path);
        const MeshData m = read_model(path);
        const Float3* v = m.vertices.data();
        const Face* f = m.faces.data();
        const uint32_t vn = static_cast<uint32_t>(m.vertices.size()),
                       fn = static_cast<uint32_t>(m.faces.size());

        const Bytes ply = build_ply_binary(v, vn, f, fn);
        MeshReadResult r = read_ply(ply.data(), ply.size());
        ASSERT_TRUE(r.ok) << r.error;
        expect_same_mesh(r.mesh, m);

        // The shortest digits that read back to the same f32: exact, not just close.
        // (An OBJ without a single "v" line is no OBJ file: an empty model is left out.)
        if (vn > 0) {
            const Bytes obj = build_obj_text(v, vn, f, fn);
            r = read_obj(obj.data(), obj.size());
            ASSERT_TRUE(r.ok) << r.error;
            expect_same_mesh(r.mesh, m, true);
        }

        // STL keeps corners only: it reads back as the weld of the model's corners, and
        // that has the model's counts when no two vertices share a position and every
        // vertex is used.
        const Bytes stl = build_stl_binary(v, vn, f, fn);
        EXPECT_EQ(detect_mesh_format("x.bin", stl.data(), stl.size()), MeshFileFormat::Stl);
        r = read_stl(stl.data(), stl.size());
        ASSERT_TRUE(r.ok) << r.error;
        // Corners are listed face by face. Two faces sharing an edge give six corners, which weld
        // to four vertices when the shared positions are equal.
        std::vector<Float3> corners;
        for (const Face& face : m.faces)
            for (uint32_t i : {face.a, face.b, face.c}) corners.push_back(m.vertices[i]);
        expect_same_mesh(r.mesh, weld_positions(corners));
        // Models from elsewhere may hold duplicate or unused vertices, so only the samples must
        // keep their vertex count.
        if (path.find("/assets/") != std::string::npos) {
            EXPECT_EQ(r.mesh.vertices.size(), m.vertices.size());
        }
    }
}

TEST(MeshWriters, StlRecordsCarryUnitNormalsAndTheHeaderIsNotAscii) {
    const std::vector<Float3> v = {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {5, 5, 5}};
    const std::vector<Face> f = {{0, 1, 2}, {3, 3, 3}};
    const Bytes stl = build_stl_binary(v.data(), 4, f.data(), 2);
    // Binary STL has an 80-byte header, a 4-byte count and 50 bytes per triangle: 84 + 2 * 50 =
    // 184.
    ASSERT_EQ(stl.size(), 84u + 100u);
    // ASCII STL files begin with "solid", so a binary header starting that way could be taken for
    // text.
    EXPECT_NE(std::string(stl.begin(), stl.begin() + 5), "solid");
    float n[3];
    // The first record starts at byte 84 with its normal. Edges (2,0,0) and (0,2,0) have the cross
    // product (0,0,4), which scales to (0,0,1).
    std::memcpy(n, stl.data() + 84, 12);
    EXPECT_EQ(n[0], 0.0f);
    EXPECT_EQ(n[1], 0.0f);
    EXPECT_EQ(n[2], 1.0f);
    // The second record begins 50 bytes on, at 134. Its three corners are the same vertex, so the
    // cross product has no length to divide by.
    std::memcpy(n, stl.data() + 134, 12);  // degenerate face: zero normal
    EXPECT_EQ(n[0] + n[1] + n[2], 0.0f);
}

TEST(MeshFileFormat, ChosenByStartThenExtensionThenContent) {
    // These bytes serve two rows: under the name a.asc the extension wins over them, and with no
    // extension they are recognised as STL.
    const Bytes stl = binary_stl({}, 0);
    // In the first two rows the signature at the start beats the extension. Extensions match in
    // upper or lower case, and a dot in a folder name, as in dir.obj/noext, does not start one.
    const struct {
        const char* path;
        Bytes content;
        MeshFileFormat format;
    } cases[] = {
        {"model.obj", text_bytes("ply\nformat ascii 1.0\n"), MeshFileFormat::Ply},
        {"model.stl", text_bytes("glTF\x02"), MeshFileFormat::Glb},
        {"dir.v1/MODEL.STL", text_bytes("solid x\n"), MeshFileFormat::Stl},
        {"model.Ply", text_bytes("junk"), MeshFileFormat::Ply},
        {"a.asc", stl, MeshFileFormat::Asc},
        {"a.3DS", text_bytes("solid"), MeshFileFormat::ThreeDs},
        {"a.gltf", text_bytes("[]"), MeshFileFormat::Gltf},
        {"a.glb", text_bytes("{}"), MeshFileFormat::Glb},
        {"noext", text_bytes("MM\x10\x00"), MeshFileFormat::ThreeDs},
        {"noext", stl, MeshFileFormat::Stl},
        {"noext", text_bytes("  solid part\nfacet"), MeshFileFormat::Stl},
        {"noext", text_bytes("\n{\"asset\": {}}"), MeshFileFormat::Gltf},
        {"noext", text_bytes("# comment\n  v 1 2 3\n"), MeshFileFormat::Obj},
        {"dir.obj/noext", text_bytes("Named Object: \"x\"\nTri-mesh, Vertices: 3"), MeshFileFormat::Asc},
    };
    for (const auto& c : cases)
        EXPECT_EQ(detect_mesh_format(c.path, c.content.data(), c.content.size()), c.format) << c.path;

    MeshFileFormat format;
    EXPECT_TRUE(save_format_for_path("out/Model.OBJ", format));
    EXPECT_EQ(format, MeshFileFormat::Obj);
    EXPECT_TRUE(save_format_for_path("m.stl", format));
    EXPECT_EQ(format, MeshFileFormat::Stl);
    // There is no saving to .3ds, and a bare "stl" has no dot and so no extension.
    EXPECT_FALSE(save_format_for_path("m.3ds", format));
    EXPECT_FALSE(save_format_for_path("stl", format));
}
