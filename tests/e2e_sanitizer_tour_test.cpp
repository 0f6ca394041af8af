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
#include <ostream>
#include <string>
#include <vector>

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

std::vector<ModelFile> model_files() {
    std::vector<ModelFile> files;
    for (const std::string& f : files_in(source_path("assets")))
        files.push_back({source_path("assets/" + f), test_name("assets", f)});
    const std::string testdata = testdata_dir();
    if (!testdata.empty()) {
        for (const char* folder : {"3ds", "asc"})
            for (const std::string& f : files_in(testdata + "/" + folder))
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

// Zoom starts at half the view height (462 pixels per object unit on the default screen)
// and each step multiplies it by 1.2 or 0.8. Every key runs at least one frame.
std::string tour_script() {
    std::string s;
    s += "frames 2\n" + every_model(3);
    s += repeat("key F3", 25) + every_model(2);            // x 95: the object fills the view many times
    s += "key F9\nkey O\n";                                // culling on, face normals drawn
    s += repeat("key F3", 25) + every_model(2);            // x 9100: coordinates far past 16 bits
    s += "key O\nkey F1\n";                                // vertex normals, motion blur on
    s += repeat("key F4", 60) + every_model(2);            // x 0.0014 of start: a few pixels
    s += "key O\nkey F9\nkey F1\n";                        // normals off, culling off, blur off
    s += repeat("key F4", 15) + every_model(1);            // below one pixel
    s += repeat("key F3", 50);                             // back to about the start
    s += "key F12\nframes 3\nkey F12\nframes 3\n";         // turning about x, then z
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

}  // namespace

TEST(SanitizerTourData, RealModelFilesArePresent) {
    if (testdata_dir().empty()) GTEST_SKIP() << "no shared test data folder: only the sample models toured";
    SUCCEED();
}

TEST_P(SanitizerTour, EveryModelZoomedInAndOutAndTurnedRunsClean) {
    const ModelFile& file = GetParam();
    const RunResult run = run_headless(tour_script(), "'" + file.path + "'");
    EXPECT_FALSE(has_sanitizer_report(run.err)) << run.err;
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // The tour neither fails a block nor reports anything: the only lines are the status
    // texts of the start-up preparation and the statistics at the end.
    EXPECT_EQ(run.out.find("message:"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Faces: "), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(Files, SanitizerTour, ::testing::ValuesIn(model_files()),
                         [](const ::testing::TestParamInfo<ModelFile>& p) { return p.param.name; });
