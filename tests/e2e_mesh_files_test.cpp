// End-to-end: the interchange formats saved with `save PATH` (Ctrl+S in the window) and
// opened again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "objfiles/mesh_files.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

std::string model() { return "'" + source_path("assets/torus.3ds") + "'"; }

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

}  // namespace

TEST(EndToEndMeshFiles, SaveWritesTheFormatOfTheNameAndSaysWhatHappened) {
    const std::string dir = make_temp_dir();
    ASSERT_EQ(mkdir((dir + "/old.stl").c_str(), 0755), 0);  // a target that can't be replaced
    const RunResult r = run_headless(
        "save torus.stl\nsave Torus.PLY\nsave torus.obj\nsave torus.3ds\nsave old.stl\nsave missing/torus.obj\n"
        "key Ctrl+S\nstats\n",
        model(), dir);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find("status: Saved as STL: torus.stl\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("status: Saved as PLY: Torus.PLY\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("status: Saved as OBJ: torus.obj\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("message: Not saved: the file name must end in .stl, .ply or .obj.\n"), std::string::npos);
    EXPECT_NE(r.out.find("message: Save failed, the old file kept: old.stl: Is a directory\n"), std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("message: Save failed: missing/torus.obj: No such file or directory\n"), std::string::npos);
    // Ctrl+S alone: no answer, the dialog is cancelled, and "speed" (S) is not stepped.
    EXPECT_EQ(r.out.find("message:", r.out.find("missing/torus.obj: No such file or directory\nstatus:")),
              std::string::npos);

    for (const char* name : {"torus.stl", "Torus.PLY", "torus.obj"}) {
        const MeshReadResult m = read_back(dir + "/" + name);
        ASSERT_TRUE(m.ok) << name << ": " << m.error;
        EXPECT_EQ(m.mesh.vertices.size(), 2048u) << name;
        EXPECT_EQ(m.mesh.faces.size(), 4096u) << name;
    }
    struct stat info;
    EXPECT_EQ(stat((dir + "/torus.3ds").c_str(), &info), -1);
    EXPECT_TRUE(stat((dir + "/old.stl").c_str(), &info) == 0 && S_ISDIR(info.st_mode));
}
