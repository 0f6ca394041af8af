// End-to-end: "Ma Coll Ed", "Srch Chunk" and "Sm ins edg" from headless scripts on the
// sample models and on real files, with their statistics lines, the overlay in a snapshot
// and the moved vertices in the saved object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "test_support.h"

namespace {

// 1280 x 1024 screen: the panel starts at x = 850. "Srch Chunk" sits at panel y 242..260,
// inside the 250 rows that can be pressed; "Sm ins edg" at 262..280 needs the panel
// scrolled, here by 50 rows with the scroll bar.
const char* CHUNKS = "click 890 246\n";
const char* SCROLL = "ldown 1260 10\nmove 1260 60\nlup 1260 60\n";
const char* SMOOTH = "click 890 217\n";  // after SCROLL

struct Counts {
    long collided = -1, chunks = -1;  // -1: the line was not printed
};

// The analysis lines of every `stats` block, in order.
std::vector<Counts> counts_of(const std::string& out) {
    std::vector<Counts> blocks;
    size_t at = 0;
    while ((at = out.find("Unique edges: ", at)) != std::string::npos) {
        const size_t end = out.find("Unique edges: ", at + 1);
        const std::string block = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        Counts c;
        auto read = [&](const std::string& label, long& value) {
            const size_t p = block.find(label);
            if (p != std::string::npos) value = std::stol(block.substr(p + label.size()));
        };
        read("Collided edges: ", c.collided);
        read("Separate chunks count: ", c.chunks);
        blocks.push_back(c);
        at += 1;
    }
    return blocks;
}

RunResult run_on(const std::string& path, const std::string& script, const std::string& cwd = "") {
    return run_headless(script, "'" + path + "'", cwd);
}

bool has(const std::string& out, const std::string& text) { return out.find(text) != std::string::npos; }

}  // namespace

TEST(AnalysisEndToEnd, SampleModelsCountsAndTheLinesOnlyWhileOn) {
    const struct {
        const char* model;
        long chunks;
    } models[] = {{"assets/torus.3ds", 1}, {"assets/three_shapes.3ds", 3}, {"assets/sphere.asc", 1}};
    for (const auto& m : models) {
        RunResult r = run_on(source_path(m.model),
                             std::string("stats\nkey L\n") + CHUNKS + "stats\nkey L\n" + CHUNKS + "stats\n");
        ASSERT_EQ(r.exit_code, 0) << r.err;
        const std::vector<Counts> c = counts_of(r.out);
        ASSERT_EQ(c.size(), 3u) << r.out;
        EXPECT_EQ(c[0].collided, -1) << m.model;
        EXPECT_EQ(c[0].chunks, -1) << m.model;
        EXPECT_EQ(c[1].collided, 0) << m.model << ": closed meshes without self-crossing";
        EXPECT_EQ(c[1].chunks, m.chunks) << m.model;
        EXPECT_EQ(c[2].collided, -1) << m.model << ": switched off again";
        EXPECT_EQ(c[2].chunks, -1) << m.model;
        EXPECT_TRUE(has(r.out, "status: Collided edges detecting ..\n"));
        EXPECT_TRUE(has(r.out, "status: Chunks detecting ..\n"));
    }
}

TEST(AnalysisEndToEnd, ResultsGoWithALoadAndWithARenumberingCommand) {
    const std::string torus = source_path("assets/torus.3ds");
    const std::string dir = make_temp_dir();
    RunResult r =
        run_on(torus, "frames 1\nsnapshot " + dir + "/start.png\nkey L\n" + CHUNKS + "stats\nopen " + torus +
                          "\nkey N\nframes 1\nsnapshot " + dir + "/loaded.png\nstats\nkey L\n" + CHUNKS +
                          "key H\nframes 1\nsnapshot " + dir + "/renumbered.png\nstats\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<Counts> c = counts_of(r.out);
    ASSERT_EQ(c.size(), 3u) << r.out;
    EXPECT_EQ(c[0].chunks, 1);
    EXPECT_EQ(c[1].collided, -1) << "a new object has no results";
    EXPECT_EQ(c[1].chunks, -1);
    EXPECT_EQ(c[2].collided, -1) << "\"Rm unu ver\" renumbers vertices and edges";
    EXPECT_EQ(c[2].chunks, -1);

    // The panel (x 850 .. 1249, rows 0 .. 249) shows both controls off again at once.
    const Image start = load_png(dir + "/start.png");
    ASSERT_GT(start.width, 0);
    for (const char* name : {"loaded", "renumbered"}) {
        const Image after = load_png(dir + "/" + name + ".png");
        ASSERT_EQ(after.width, start.width);
        int differing = 0;
        for (int y = 0; y < 250; ++y)
            for (int x = 850; x < 1250; ++x) differing += after.at(x, y) != start.at(x, y);
        EXPECT_EQ(differing, 0) << name;
    }
}

TEST(AnalysisEndToEnd, RealFilesMarkSmoothAndSave) {
    const std::string data = testdata_dir();
    if (data.empty()) GTEST_SKIP() << "test data folder absent";

    // One cube: one chunk, nothing crossing.
    RunResult cube =
        run_on(data + "/3ds/cube_two_instances.3ds", std::string("key L\n") + CHUNKS + "stats\n");
    ASSERT_EQ(cube.exit_code, 0) << cube.err;
    ASSERT_EQ(counts_of(cube.out).size(), 1u);
    EXPECT_EQ(counts_of(cube.out)[0].collided, 0);
    EXPECT_EQ(counts_of(cube.out)[0].chunks, 1);

    // The hammer's parts cross each other: marked edges are drawn in green, smoothing
    // moves vertices (the saved object changes) and leaves fewer crossing edges.
    const std::string hammer = data + "/asc/hammer02.asc";
    const std::string dir = make_temp_dir();
    RunResult before = run_on(hammer,
                              "frames 1\nsnapshot " + dir + "/off.png\nkey L\nframes 1\nsnapshot " + dir +
                                  "/on.png\nstats\nkey F8\n",
                              dir);
    ASSERT_EQ(before.exit_code, 0) << before.err;
    auto saved_before = platform::read_whole_file(dir + "/object.asc");
    RunResult after = run_on(hammer, std::string(SCROLL) + SMOOTH + "key L\nstats\nkey F8\n", dir);
    ASSERT_EQ(after.exit_code, 0) << after.err;
    auto saved_after = platform::read_whole_file(dir + "/object.asc");

    const std::vector<Counts> b = counts_of(before.out), a = counts_of(after.out);
    ASSERT_EQ(b.size(), 1u);
    ASSERT_EQ(a.size(), 1u);
    EXPECT_GT(b[0].collided, 0);
    EXPECT_LT(a[0].collided, b[0].collided);
    EXPECT_TRUE(has(after.out, "status: Smooth inside edges..\n"));
    ASSERT_TRUE(saved_before && saved_after);
    EXPECT_NE(*saved_before, *saved_after);

    const Image off = load_png(dir + "/off.png"), on = load_png(dir + "/on.png");
    ASSERT_GT(on.width, 0);
    auto green = [](const Image& image) {
        int n = 0;
        for (uint32_t p : image.pixels) n += p == 0x00FF00;
        return n;
    };
    EXPECT_GT(green(on), green(off) + 100) << "the collided edges are drawn in green";
}

TEST(AnalysisEndToEnd, EveryRealFileRunsAllThree) {
    const std::string data = testdata_dir();
    if (data.empty()) GTEST_SKIP() << "test data folder absent";
    // Under ThreadSanitizer, which checks the workers' sharing (the same for every file) at
    // many times the cost, the two small files only.
    const char* files[] = {"3ds/jeep1.3ds",  "asc/car01.asc",   "3ds/apollo.3ds",
                           "3ds/monaco.3DS", "3ds/pyramob.3DS", "asc/sphere01.asc"};
    const size_t count = THREAD_SANITIZER ? 2 : sizeof files / sizeof files[0];
    for (size_t i = 0; i < count; ++i) {
        const char* f = files[i];
        RunResult r = run_on(data + "/" + f, std::string("key L\n") + CHUNKS + "stats\n" + SCROLL + SMOOTH +
                                                 "key L\nkey L\nstats\n");
        ASSERT_EQ(r.exit_code, 0) << f << r.err;
        const std::vector<Counts> c = counts_of(r.out);
        ASSERT_EQ(c.size(), 2u) << f;
        EXPECT_GE(c[0].collided, 0) << f;
        EXPECT_GE(c[0].chunks, 1) << f;
        EXPECT_GE(c[1].collided, 0) << f;  // moved ends can cross other faces: no order
        EXPECT_TRUE(has(r.out, "status: Smooth inside edges..\n")) << f;
        // "Ma Coll Ed" was stepped off and on again after the smoothing; the chunks stay.
        EXPECT_EQ(c[1].chunks, c[0].chunks) << f;
    }
}
