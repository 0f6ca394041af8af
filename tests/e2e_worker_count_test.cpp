// End-to-end: the number of workers never changes a pixel. The real program, headless,
// draws the sample models and a generated mesh of about 100 thousand faces in every draw
// model, with culling off and on, once per worker count (POLYVU_WORKERS); the snapshots
// of every count must equal those of one worker byte for byte.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

std::string file_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A torus of rings x segments quads as OBJ text (two faces per quad).
std::string torus_obj(int rings, int segments) {
    std::string s;
    s.reserve(size_t(rings) * segments * 60);
    char line[96];
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const double u = 2 * M_PI * i / rings, v = 2 * M_PI * j / segments;
            const double r = 1.0 + 0.4 * std::cos(v);
            std::snprintf(line, sizeof line, "v %.6f %.6f %.6f\n", r * std::cos(u), r * std::sin(u),
                          0.4 * std::sin(v));
            s += line;
        }
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const int a = i * segments + j + 1, b = ((i + 1) % rings) * segments + j + 1;
            const int c = ((i + 1) % rings) * segments + (j + 1) % segments + 1;
            const int d = i * segments + (j + 1) % segments + 1;
            std::snprintf(line, sizeof line, "f %d %d %d\nf %d %d %d\n", a, b, c, a, c, d);
            s += line;
        }
    return s;
}

// Opens the model, turns it a little and stops, then one snapshot per draw model with
// culling off (prefix "m") and, when asked, the same with culling on ("c"). The program
// starts in model 18; 22 steps of "dr. model" go round once.
std::string tour_script(const std::string& model_path, bool with_culling) {
    std::string s = "open " + model_path + "\nframes 9\nkey F11\nframes 1\n";
    auto tour = [&s](const std::string& prefix) {
        for (int i = 0; i < 22; ++i) {
            if (i > 0) s += "key Space\nframes 1\n";
            s += "snapshot " + prefix + std::to_string((18 + i) % 22) + ".png\n";
        }
    };
    tour("m");
    if (with_culling) {
        s += "key F9\nkey Space\nframes 1\n";
        tour("c");
    }
    return s + "quit\n";
}

void expect_same_snapshots_for_every_worker_count(const std::string& model_path, bool with_culling) {
    std::vector<std::string> names;
    for (int m = 0; m < 22; ++m) {
        names.push_back("m" + std::to_string(m));
        if (with_culling) names.push_back("c" + std::to_string(m));
    }
    std::vector<std::string> reference;
    // Under the sanitizers (ThreadSanitizer watches the workers share out the frame) two
    // counts are enough and keep the suite's time.
    const std::vector<int> counts =
        sanitizer_build() ? std::vector<int>{1, 3} : std::vector<int>{1, 2, 3, 4, 8};
    for (int workers : counts) {
        SCOPED_TRACE("workers " + std::to_string(workers));
        const std::string dir = make_temp_dir();
        const RunResult r = run_headless(tour_script(model_path, with_culling), "--screen 830x530", dir,
                                         "export POLYVU_WORKERS=" + std::to_string(workers) + ";");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string bytes = file_bytes(dir + "/" + names[i] + ".png");
            ASSERT_FALSE(bytes.empty()) << names[i];
            if (workers == 1)
                reference.push_back(bytes);
            else
                EXPECT_TRUE(bytes == reference[i]) << names[i] << " differs from one worker's";
        }
    }
}

TEST(WorkerCount, SampleModelsDrawTheSameInEveryModelWithAnyNumberOfWorkers) {
    for (const char* model : {"assets/torus.3ds", "assets/three_shapes.3ds", "assets/sphere.asc"}) {
        if (sanitizer_build() && std::string(model) != "assets/torus.3ds") continue;
        SCOPED_TRACE(model);
        expect_same_snapshots_for_every_worker_count(source_path(model), true);
    }
}

TEST(WorkerCount, HundredThousandFacesDrawTheSameInEveryModelWithAnyNumberOfWorkers) {
    if (sanitizer_build()) GTEST_SKIP() << "too slow under the sanitizers; the sample models run there";
    const std::string dir = make_temp_dir();
    const std::string path = dir + "/torus.obj";
    std::ofstream(path) << torus_obj(224, 224);
    expect_same_snapshots_for_every_worker_count(path, false);
}

}  // namespace

TEST(WorkerCount, AValueThatCannotBeUsedIsSaidAndTheDefaultCountDraws) {
    const std::string torus = "'" + source_path("assets/torus.3ds") + "'";
    for (const char* value : {"0", "65", "-1", "abc", "4x"}) {
        SCOPED_TRACE(value);
        const RunResult r = run_headless("frames 1\nquit\n", "--screen 640x512 " + torus, "",
                                         std::string("export POLYVU_WORKERS='") + value + "';");
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.err.find(std::string("POLYVU_WORKERS=") + value +
                             " is not a number of workers from 1 to 64; using "),
                  std::string::npos)
            << r.err;
    }
    for (const char* value : {"1", "64", ""}) {
        SCOPED_TRACE(value);
        const RunResult r = run_headless("frames 1\nquit\n", "--screen 640x512 " + torus, "",
                                         std::string("export POLYVU_WORKERS='") + value + "';");
        EXPECT_EQ(r.exit_code, 0);
        EXPECT_EQ(r.err.find("POLYVU_WORKERS"), std::string::npos) << r.err;
    }
}
