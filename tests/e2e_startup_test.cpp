// End-to-end: the real program, headless, driven by scripts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "objfiles/objfiles.h"
#include "platform/platform.h"
#include "test_support.h"

namespace {

ObjectCounts counts_of(const std::string& path) {
    auto data = platform::read_whole_file(path);
    if (!data) return {0, 0};
    return count_3ds(data->data(), data->size());
}

// The number of distinct unordered vertex pairs that are sides of the file's faces.
size_t distinct_sides(const std::string& path) {
    auto data = platform::read_whole_file(path);
    if (!data) return 0;
    const ObjectCounts c = count_3ds(data->data(), data->size());
    std::vector<Float3> v(c.vertices);
    std::vector<Face> f(c.faces);
    read_3ds(data->data(), data->size(), v.data(), f.data());
    std::set<std::pair<uint32_t, uint32_t>> sides;
    auto add = [&](uint32_t a, uint32_t b) { sides.insert({std::min(a, b), std::max(a, b)}); };
    for (const Face& face : f) {
        add(face.a, face.b);
        add(face.b, face.c);
        add(face.c, face.a);
    }
    return sides.size();
}

// The files of the 3DS folder of the test data, sorted.
std::vector<std::string> three_ds_files(const std::string& dir) {
    std::vector<std::string> files;
    if (DIR* d = opendir((dir + "/3ds").c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') files.push_back(dir + "/3ds/" + e->d_name);
        closedir(d);
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string stats_of(ObjectCounts c) {
    return "Faces: " + std::to_string(c.faces) + "\nVertices: " + std::to_string(c.vertices) + "\n";
}

}  // namespace

TEST(EndToEndStartup, SampleModelLoadsAndStatsShowItsCounts) {
    const std::string model = source_path("assets/torus.3ds");
    RunResult r = run_headless("stats\n", "'" + model + "'");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(r.out.find(stats_of(counts_of(model))), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Unique edges: "), std::string::npos);
}

TEST(EndToEndStartup, CancelledFirstDialogExitsWithZero) {
    RunResult r = run_headless("cancel\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "");
}

TEST(EndToEndStartup, UnreadableFileShowsTheMessageAndExitsWithZero) {
    RunResult r = run_headless("open /nonexistent/model.3ds\nstats\n");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, "message: Not an 3d object file or read error.\n");
}

TEST(EndToEndStartup, MalformedScriptLineExitsWithTwo) {
    RunResult r = run_headless("frames\n", "'" + source_path("assets/torus.3ds") + "'");
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_NE(r.err.find("1"), std::string::npos) << r.err;
}

TEST(EndToEndStartup, SnapshotHoldsTheClientImageWithPanelAndName) {
    const std::string dir = make_temp_dir();
    RunResult r = run_headless("frames 2\nsnapshot " + dir + "/shot.png\n",
                               "--screen 1024x768 '" + source_path("assets/torus.3ds") + "'");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    Image shot = load_png(dir + "/shot.png");
    ASSERT_EQ(shot.width, 1024);
    ASSERT_EQ(shot.height, 768 + 30);
    const int view_width = 592;
    // The frame of the first button ("rotary", (2,2)-(85,20)) in green.
    EXPECT_EQ(shot.at(view_width + 2, 2), 0x00FF00u);
    EXPECT_EQ(shot.at(view_width + 40, 20), 0x00FF00u);
    // The draw-model name: white paper with black ink at (10, 10).
    int black = 0, white = 0;
    for (int y = 10; y < 26; ++y)
        for (int x = 10; x < 10 + 36 * 8; ++x) {
            black += shot.at(x, y) == 0;
            white += shot.at(x, y) == 0xFFFFFF;
        }
    EXPECT_GT(black, 50);
    EXPECT_GT(white, 2000);
    // The statistics area starts at (view_width, 252): text is white on black.
    int lit = 0;
    for (int y = 252; y < 252 + 140; ++y)
        for (int x = view_width; x < view_width + 400; ++x) lit += shot.at(x, y) == 0xFFFFFF;
    EXPECT_GT(lit, 100);
}

TEST(EndToEndStartup, EveryRealThreeDsFileLoadsWithItsTotals) {
    const std::string dir = testdata_dir();
    if (dir.empty()) GTEST_SKIP() << "test data folder absent";
    const std::vector<std::string> files = three_ds_files(dir);
    ASSERT_FALSE(files.empty());
    for (const std::string& file : files) {
        RunResult r = run_headless("stats\n", "'" + file + "'");
        EXPECT_EQ(r.exit_code, 0) << file << r.err;
        EXPECT_NE(r.out.find(stats_of(counts_of(file))), std::string::npos) << file << "\n" << r.out;
        EXPECT_NE(r.out.find("Unique edges: " + std::to_string(distinct_sides(file)) + "\n"),
                  std::string::npos)
            << file << "\n"
            << r.out;
    }
}

TEST(EndToEndStartup, OneScriptReplacesTheObjectWithEveryRealFileInTurn) {
    const std::string dir = testdata_dir();
    if (dir.empty()) GTEST_SKIP() << "test data folder absent";
    const std::vector<std::string> files = three_ds_files(dir);
    ASSERT_FALSE(files.empty());
    // The first answer serves the start-up dialog, each further one a "key N". The files
    // with no vertex are the two that are no 3DS (nor ASC) file: "N" keeps the object
    // then and says so.
    std::string script, expected;
    ObjectCounts shown{0, 0};
    int refused = 0;
    for (size_t i = 0; i < files.size(); ++i) {
        script += "open " + files[i] + "\n";
        script += i == 0 ? "stats\n" : "key N\nstats\n";
        const ObjectCounts counts = counts_of(files[i]);
        if (i == 0 || counts.vertices > 0)
            shown = counts;
        else
            ++refused;
        expected += stats_of(shown);
    }
    RunResult r = run_headless(script);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    size_t messages = 0;
    for (size_t at = 0;
         (at = r.out.find("message: Not an 3d object file or read error. ", at)) != std::string::npos; ++at)
        ++messages;
    EXPECT_EQ(messages, size_t(refused));
    std::string got;
    size_t pos = 0;
    while ((pos = r.out.find("Faces: ", pos)) != std::string::npos) {
        const size_t end = r.out.find('\n', r.out.find("Vertices: ", pos));
        got += r.out.substr(pos, end + 1 - pos);
        pos = end;
    }
    EXPECT_EQ(got, expected);
}

TEST(EndToEndStartup, FifosAndDevicesAreNotReadAsFiles) {
    // Opening a FIFO for reading waits for a writer that never comes: the program must
    // refuse it at once, as the model, an "N" answer and an "X" answer (the script is in
    // the headless driver's tests). The time limit ends a hang as a failure.
    const std::string dir = make_temp_dir();
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string torus = source_path("assets/torus.3ds");
    const std::string limit = "timeout -s KILL 60";
    const std::string torus_stats = stats_of(counts_of(torus));
    for (const std::string& model : {fifo, std::string("/dev/zero")}) {
        RunResult r = run_headless("open " + model + "\nstats\n", "", "", limit);
        EXPECT_EQ(r.exit_code, 0) << model << r.err;
        EXPECT_EQ(r.out, "message: Not an 3d object file or read error.\n") << model;
    }
    {
        RunResult r = run_headless("open " + fifo + "\nkey N\nstats\n", "'" + torus + "'", "", limit);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.out.find(torus_stats), std::string::npos) << r.out;
    }
    {
        RunResult r = run_headless("open " + fifo + "\nkey X\n", "'" + torus + "'", "", limit);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_NE(r.out.find("message: Not an RAW 512X512 file or read error.\n"), std::string::npos)
            << r.out;
    }
}

TEST(EndToEndStartup, AFileTooLargeForMemoryIsAReadError) {
    if (sanitizer_build()) GTEST_SKIP() << "address-space limits need a plain build";
    // A sparse file of 8 GiB under a 400 MB address-space limit: its bytes can't be held.
    const std::string dir = make_temp_dir();
    const std::string big = dir + "/big.3ds";
    FILE* f = std::fopen(big.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    ASSERT_EQ(truncate(big.c_str(), off_t(8) << 30), 0);
    const std::string limit = "ulimit -v 400000;";
    RunResult start = run_headless("open " + big + "\nstats\n", "--screen 640x512", "", limit);
    EXPECT_EQ(start.exit_code, 0) << start.err;
    EXPECT_EQ(start.out, "message: Not an 3d object file or read error.\n");

    // "N" with it loads nothing and keeps the object.
    const std::string torus = source_path("assets/torus.3ds");
    RunResult n =
        run_headless("open " + big + "\nkey N\nstats\n", "--screen 640x512 '" + torus + "'", "", limit);
    EXPECT_EQ(n.exit_code, 0) << n.err;
    EXPECT_NE(n.out.find(stats_of(counts_of(torus))), std::string::npos) << n.out;
    EXPECT_EQ(n.out.find("message:"), std::string::npos) << n.out;
}

TEST(EndToEndStartup, TooLittleMemoryAtStartUpIsMemoryFailAndExitOne) {
    if (sanitizer_build()) GTEST_SKIP() << "address-space limits need a plain build";
    // An 8192 x 8192 screen needs about 2 GB of view buffers and 270 MB of client image:
    // under each limit some of them can't be had, the window's image among them at the
    // lowest, and start-up must end with the message, never with an abort.
    const std::string torus = "'" + source_path("assets/torus.3ds") + "'";
    for (const char* limit : {"60000", "150000", "300000", "600000"}) {
        RunResult r = run_headless("stats\n", "--screen 8192x8192 " + torus, "",
                                   std::string("ulimit -v ") + limit + ";");
        EXPECT_EQ(r.exit_code, 1) << limit << ": " << r.err;
        EXPECT_EQ(r.out, "message: Memory fail.\n") << limit;
    }
}
