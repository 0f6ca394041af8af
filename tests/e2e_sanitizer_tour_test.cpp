// End-to-end tour of every real model file and every sample model: the program loads the
// file, draws a few frames in each of the 22 draw models, zooms in until the object is
// far larger than the view (its screen coordinates run far past 16 bits), zooms out until
// it is a dot, turns it about every axis and by a drag, and merges a second object in.
// In the sanitizer builds the program itself carries the sanitizers, so any report of
// theirs makes it stop with a non-zero exit code and its text on standard error; in the
// plain build the tour still checks that nothing crashes and that the object survives it.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "objfiles/objfiles.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

constexpr int DRAW_MODELS = 22;

struct ModelFile {
    std::string path;
    std::string name;  // test name: folder and file name, letters, digits and '_' only
};
void PrintTo(const ModelFile& file, std::ostream* out) { *out << file.path; }

std::vector<std::string> files_in(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string test_name(const std::string& folder, const std::string& file) {
    std::string name = folder + "_" + file;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// Under ThreadSanitizer, which checks the sharing of the workers (the same for every
// file) at many times the cost, the tour takes the sample models and a few real files
// that differ in shape: the one of most objects (with lights after the meshes), one with
// a camera first, an ASC file and the two that are not 3DS at all. The largest meshes
// take minutes each there and show nothing about sharing that these don't.
bool toured_under_thread_sanitizer(const std::string& file) {
    for (const char* name : {"allemagne.3DS", "cube.3ds", "sphere01.asc", "empty.3ds", "wrong.3ds"})
        if (file == name) return true;
    return false;
}

std::vector<ModelFile> model_files() {
    std::vector<ModelFile> files;
    for (const std::string& f : files_in(source_path("assets")))
        files.push_back({source_path("assets/" + f), test_name("assets", f)});
    const std::string testdata = testdata_dir();
    if (!testdata.empty()) {
        for (const char* folder : {"3ds", "asc"})
            for (const std::string& f : files_in(testdata + "/" + folder))
                if (!THREAD_SANITIZER || toured_under_thread_sanitizer(f))
                    files.push_back({testdata + "/" + folder + "/" + f, test_name(folder, f)});
    }
    return files;
}

// One round of every draw model from the current one back to it, `frames` turns each.
// The first Space after start-up leaves model 18 for 19; 22 steps come back to 18.
std::string every_model(int frames) {
    std::string s;
    for (int m = 0; m < DRAW_MODELS; ++m) s += "key Space\nframes " + std::to_string(frames) + "\n";
    return s;
}

std::string repeat(const std::string& line, int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += line + "\n";
    return s;
}

// Zoom starts at half the view height (250 pixels per object unit on the 800 x 600
// screen of the tour) and each step multiplies it by 1.2 or 0.8. Every key runs at least
// one frame, so each model is drawn in two frames at each of five zooms.
std::string tour_script() {
    std::string s;
    s += "frames 2\n" + every_model(1);
    s += repeat("key F3", 25) + every_model(1);     // x 95: the object fills the view many times
    s += "key F9\nkey O\n";                         // culling on, face normals drawn
    s += repeat("key F3", 25) + every_model(1);     // x 9100: coordinates far past 16 bits
    s += "key O\nkey F1\n";                         // vertex normals, motion blur on
    s += repeat("key F4", 60) + every_model(1);     // x 0.0014 of start: a few pixels
    s += "key O\nkey F9\nkey F1\n";                 // normals off, culling off, blur off
    s += repeat("key F4", 15) + every_model(1);     // below one pixel
    s += repeat("key F3", 50);                      // back to about the start
    s += "key F12\nframes 3\nkey F12\nframes 3\n";  // turning about x, then z
    s += "key F12\nldown 100 100\nmove 160 130\nmove 230 90\nlup 230 90\nframes 3\n";  // dragged
    // A second object merged in, placed apart from the first, drawn in every model.
    s += "open " + source_path("assets/three_shapes.3ds") + "\nkey M\n" + every_model(1);
    s += "stats\n";
    return s;
}

bool has_sanitizer_report(const std::string& err) {
    return err.find("Sanitizer") != std::string::npos || err.find("runtime error") != std::string::npos;
}

class SanitizerTour : public ::testing::TestWithParam<ModelFile> {};

// The screen is smaller than the default one: the tour is about coordinates, not pixel
// counts, and under ThreadSanitizer every pixel access is checked.
void expect_clean_tour(const std::string& path) {
    const RunResult run = run_headless(tour_script(), "--screen 800x600 '" + path + "'");
    EXPECT_FALSE(has_sanitizer_report(run.err)) << run.err;
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The tour neither fails a block nor reports anything: the only lines are the status
    // texts of the start-up preparation and the statistics at the end, and for a file that
    // gives no face (the test data's two files that are no 3DS file) the start-up's word
    // that it is refused, before the tour goes on with the empty object.
    const std::string refused =
        "message: Not an 3d object file or read error. ASC: the file gives no face.\n";
    const size_t first = run.out.compare(0, refused.size(), refused) == 0 ? refused.size() : 0;
    EXPECT_EQ(run.out.find("message:", first), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Faces: "), std::string::npos) << run.out;
}

// Geometry that no modeller writes but a file can hold: the fit into the unit box divides
// by a zero or infinite extent, and NaN reaches every computed coordinate.
struct OddMesh {
    const char* name;
    std::vector<Float3> vertices;
    std::vector<Face> faces;
};
void PrintTo(const OddMesh& mesh, std::ostream* out) { *out << mesh.name; }

const std::vector<Face> CUBE_FACES = {{0, 1, 2}, {1, 3, 2}, {4, 5, 6}, {5, 7, 6}, {0, 1, 4}, {1, 5, 4},
                                      {2, 3, 6}, {3, 7, 6}, {0, 2, 4}, {2, 6, 4}, {1, 3, 5}, {3, 7, 5}};

std::vector<Float3> cube(float scale, float z_scale = 1) {
    std::vector<Float3> v;
    for (float x : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float z : {-1.0f, 1.0f}) v.push_back({x * scale, y * scale, z * scale * z_scale});
    return v;
}

std::vector<Float3> with(std::vector<Float3> v, size_t i, Float3 p) {
    v[i] = p;
    return v;
}

std::vector<OddMesh> odd_meshes() {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<Face> far_faces = CUBE_FACES;
    far_faces.push_back({0, 1, 8});
    std::vector<Float3> far = cube(1);
    far.push_back({1e30f, 1e30f, 1e30f});
    return {
        {"all_in_one_point", std::vector<Float3>(8, Float3{1, 2, 3}), CUBE_FACES},
        {"flat_in_z", cube(1, 0), CUBE_FACES},
        {"one_nan", with(cube(1), 1, {nan, 0, 0}), CUBE_FACES},
        {"all_nan", std::vector<Float3>(8, Float3{nan, nan, nan}), CUBE_FACES},
        {"infinities", with(cube(1), 0, {-inf, inf, -inf}), CUBE_FACES},
        {"extent_overflows", cube(3e38f), CUBE_FACES},
        {"one_vertex_far_away", far, far_faces},
        {"denormal", cube(1e-40f), CUBE_FACES},
        {"only_degenerate_faces", cube(1), {{0, 0, 1}, {2, 2, 2}, {3, 4, 3}}},
    };
}

class OddGeometryTour : public ::testing::TestWithParam<OddMesh> {};

}  // namespace

// The tour's cases are listed when the test program starts: every real file of the test
// data folder (under ThreadSanitizer, the chosen few) must be one of them, so a folder
// that is there but was not toured fails here instead of passing unnoticed.
TEST(SanitizerTourData, EveryRealModelFileIsToured) {
    const std::string testdata = testdata_dir();
    if (testdata.empty()) GTEST_SKIP() << "no shared test data folder: only the sample models toured";
    std::vector<std::string> toured;
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        if (std::string(suite.name()) != "Files/SanitizerTour") continue;
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const std::string name = suite.GetTestInfo(j)->name();
            toured.push_back(name.substr(name.find('/') + 1));
        }
    }
    int real_files = 0;
    for (const char* folder : {"3ds", "asc"})
        for (const std::string& f : files_in(testdata + "/" + folder)) {
            if (THREAD_SANITIZER && !toured_under_thread_sanitizer(f)) continue;
            ++real_files;
            EXPECT_NE(std::find(toured.begin(), toured.end(), test_name(folder, f)), toured.end())
                << folder << "/" << f << " is not toured";
        }
    EXPECT_GT(real_files, 0) << "no model file in " << testdata;
}

TEST_P(SanitizerTour, EveryModelZoomedInAndOutAndTurnedRunsClean) { expect_clean_tour(GetParam().path); }

TEST_P(OddGeometryTour, EveryModelZoomedInAndOutAndTurnedRunsClean) {
    if (THREAD_SANITIZER)
        GTEST_SKIP() << "odd coordinates are the address and undefined-behaviour builds' concern";
    const OddMesh& mesh = GetParam();
    MeshObject object;
    object.vertex_count = static_cast<uint32_t>(mesh.vertices.size());
    object.face_count = static_cast<uint32_t>(mesh.faces.size());
    std::vector<Float3> positions = mesh.vertices;
    std::vector<Face> faces = mesh.faces;
    object.view_vertices = positions.data();
    object.faces = faces.data();
    const std::vector<uint8_t> image = build_3ds_image(object);
    const std::string path = make_temp_dir() + "/" + mesh.name + ".3ds";
    ASSERT_TRUE(platform::write_whole_file(path, image.data(), image.size()));
    expect_clean_tour(path);
}

INSTANTIATE_TEST_SUITE_P(Files, SanitizerTour, ::testing::ValuesIn(model_files()),
                         [](const ::testing::TestParamInfo<ModelFile>& p) { return p.param.name; });
INSTANTIATE_TEST_SUITE_P(Meshes, OddGeometryTour, ::testing::ValuesIn(odd_meshes()),
                         [](const ::testing::TestParamInfo<OddMesh>& p) {
                             return std::string(p.param.name);
                         });
