// End to end: "bezier sr." and its control net from headless scripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/platform.h"
#include "test_support.h"

namespace {

// The view of the default 1280 x 1024 screen: 848 x 924 at client (0, 30).
constexpr int VIEW_W = 848, VIEW_H = 924, VIEW_TOP = 30;
// Compared for exact equality with snapshot pixels, so a blended or shaded edge would not count.
constexpr uint32_t GREEN = 0x00FF00, YELLOW = 0xFFFF00;

// The -1 stands for a number whose label was not found in the output.
struct Stats {
    long edges = -1, faces = -1, vertices = -1;
};

// Starts a block at each "Unique edges: " and takes the first face and vertex counts that follow.
// This relies on both being printed after the edges; otherwise a block would pick up its
// neighbour's numbers.
std::vector<Stats> stats_blocks(const std::string& out) {
    std::vector<Stats> blocks;
    auto number_after = [&](const std::string& label, size_t from) {
        const size_t p = out.find(label, from);
        return p == std::string::npos ? -1L : std::stol(out.substr(p + label.size()));
    };
    // Stepping one character past the match lets the next search find the following block instead
    // of the same one.
    for (size_t at = 0; (at = out.find("Unique edges: ", at)) != std::string::npos; ++at)
        blocks.push_back(Stats{number_after("Unique edges: ", at), number_after("Faces: ", at),
                               number_after("Vertices: ", at)});
    return blocks;
}

void expect_counts(const Stats& s, long vertices, long faces, long edges, const char* what) {
    EXPECT_EQ(s.vertices, vertices) << what;
    EXPECT_EQ(s.faces, faces) << what;
    EXPECT_EQ(s.edges, edges) << what;
}

// Loads the sample torus. The quotes keep a path with spaces together as one argument; files that
// the script saves by bare name land in cwd.
RunResult run_on_torus(const std::string& script, const std::string& cwd = "") {
    return run_headless(script, "'" + source_path("assets/torus.3ds") + "'", cwd);
}

// Looks at the view only, so that the same colour elsewhere in the window doesn't count.
int count_in_view(const Image& image, uint32_t colour) {
    int n = 0;
    for (int y = VIEW_TOP; y < VIEW_TOP + VIEW_H; ++y)
        for (int x = 0; x < VIEW_W; ++x) n += image.at(x, y) == colour;
    return n;
}

// The centre pixel (x + 3, y + 3 of the square's top-left corner) of a 6 x 6 yellow handle
// with no other yellow pixel in the ring of two around it, so that no other handle
// overlaps it; x = 0 when there is none.
struct Handle {
    // Zero can safely mean none, because the search starts at column 10 and a found centre has x
    // of at least 13.
    int x = 0, y = 0;
};

// Scans row by row and returns the first match. The margins keep the 10 x 10 test window inside
// the view: with x at most 827 the window ends at column 834 of 848.
Handle isolated_handle(const Image& image) {
    for (int y = VIEW_TOP + 10; y < VIEW_TOP + VIEW_H - 20; ++y)
        for (int x = 10; x < VIEW_W - 20; ++x) {
            bool ok = true;
            for (int dy = -2; dy < 8 && ok; ++dy)
                for (int dx = -2; dx < 8 && ok; ++dx) {
                    // Offsets 0 to 5 are the handle itself; -2, -1, 6 and 7 form the ring that
                    // must hold no yellow. One pixel that disagrees ends both loops.
                    const bool inside = dx >= 0 && dx < 6 && dy >= 0 && dy < 6;
                    ok = (image.at(x + dx, y + dy) == YELLOW) == inside;
                }
            if (ok) return Handle{x + 3, y + 3};
        }
    return Handle{};
}

// The scene has to stand still because a handle found in one run's snapshot is dragged in another
// run, which must show it at the same place.
const char* const NET_SCRIPT = "key F11\nkey B\nkey E\nframes 1\n";  // stop turning, teapot, net on

}  // namespace

TEST(BezierEndToEnd, EachSetThroughItsButtonAndOffBringsBackTheFileObject) {
    // Each press of B moves on by one set, so the five blocks are the torus, three sets, and the
    // torus again after the fourth press.
    RunResult r = run_on_torus("stats\nkey B\nstats\nkey B\nstats\nkey B\nstats\nkey B\nstats\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<Stats> s = stats_blocks(r.out);
    ASSERT_EQ(s.size(), 5u) << r.out;
    expect_counts(s[1], 2081, 4032, 6112, "teapot");
    expect_counts(s[2], 1711, 3328, 5040, "teacup");
    expect_counts(s[3], 1022, 2032, 3053, "teaspoon");
    expect_counts(s[4], s[0].vertices, s[0].faces, s[0].edges, "\"off \": the torus of the file again");
    EXPECT_NE(r.out.find("status: Remove redundant vertices ..\n"), std::string::npos) << r.out;
}

TEST(BezierEndToEnd, TheControlNetShowsGreenLinesAndYellowHandles) {
    const std::string dir = make_temp_dir();
    // All three snapshots come from one run, so they differ only by the state of the net.
    RunResult r = run_on_torus(std::string("key F11\nkey B\nframes 1\nsnapshot ") + dir + "/plain.png\n" +
                               "key E\nframes 1\nsnapshot " + dir + "/net.png\nkey E\nframes 1\nsnapshot " +
                               dir + "/off.png\n");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const Image plain = load_png(dir + "/plain.png"), net = load_png(dir + "/net.png"),
                off = load_png(dir + "/off.png");
    ASSERT_GT(net.width, 0);
    EXPECT_GT(count_in_view(net, GREEN), 2000);
    // A handle has 6 x 6 = 36 pixels, so this asks for the area of 50 whole handles and leaves
    // room for overlaps.
    EXPECT_GT(count_in_view(net, YELLOW), 100 * 36 / 2);
    EXPECT_NE(isolated_handle(net).x, 0) << "a whole 6 x 6 handle";
    // Also shows that the surface itself has no yellow square that the search could mistake for a
    // handle.
    EXPECT_EQ(isolated_handle(plain).x, 0) << "no handles before \"b.der.edit\" is on";
    EXPECT_EQ(plain.pixels, off.pixels) << "switching the net off draws the surface alone again";
}

TEST(BezierEndToEnd, DraggingAControlPointReshapesTheSurfaceAndAStillDragChangesNothing) {
    const std::string dir = make_temp_dir();
    // A first run only locates a handle; the coordinates then go into the scripts of the later
    // runs.
    RunResult first = run_on_torus(std::string(NET_SCRIPT) + "snapshot " + dir + "/net.png\n");
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const Image net = load_png(dir + "/net.png");
    const Handle h = isolated_handle(net);
    ASSERT_NE(h.x, 0) << "no handle to drag";
    // Snapshot coordinates serve directly as mouse coordinates, since the handle's y already
    // includes the 30 rows above the view.
    const std::string at = std::to_string(h.x) + " " + std::to_string(h.y);
    const std::string moved = std::to_string(h.x + 30) + " " + std::to_string(h.y);

    // Presses, moves and releases on the same pixel: the move still triggers a rebuild, which must
    // give back the same surface.
    RunResult still = run_on_torus(std::string(NET_SCRIPT) + "stats\nldown " + at + "\nmove " + at +
                                   "\nlup " + at + "\nframes 1\nstats\nsnapshot " + dir + "/still.png\n");
    ASSERT_EQ(still.exit_code, 0) << still.err;
    std::vector<Stats> s = stats_blocks(still.out);
    ASSERT_EQ(s.size(), 2u) << still.out;
    expect_counts(s[1], s[0].vertices, s[0].faces, s[0].edges, "a drag without movement");
    // Searching from the first "Vertices: " skips the status line that choosing the teapot printed
    // earlier, so only a rebuild after the first stats can match.
    EXPECT_NE(still.out.find("status: Remove redundant vertices ..", still.out.find("Vertices: ")),
              std::string::npos)
        << "the move rebuilt the surface";
    // The picture must equal that of the first run, where the mouse was not used.
    EXPECT_EQ(load_png(dir + "/still.png").pixels, net.pixels);

    RunResult drag = run_on_torus(std::string(NET_SCRIPT) + "ldown " + at + "\nmove " + moved + "\nlup " +
                                  moved + "\nframes 1\nsnapshot " + dir + "/drag.png\n");
    ASSERT_EQ(drag.exit_code, 0) << drag.err;
    const Image dragged = load_png(dir + "/drag.png");
    EXPECT_NE(dragged.pixels, net.pixels);
    EXPECT_EQ(dragged.at(h.x + 30, h.y), YELLOW) << "the point stays where it was dropped";
    // h.x - 3 is the old handle's leftmost column. The moved handle covers h.x + 27 to h.x + 32,
    // so it can't hide a handle left behind.
    EXPECT_NE(dragged.at(h.x - 3, h.y), YELLOW) << "and left its old place";
}

TEST(BezierEndToEnd, ASavedTeapotReadsBackWithTheSameCounts) {
    const std::string dir = make_temp_dir();
    // F8 saves under fixed names in the working directory, hence the run inside the temporary one.
    RunResult save = run_on_torus("key B\nstats\nkey F8\n", dir);
    ASSERT_EQ(save.exit_code, 0) << save.err;
    std::vector<Stats> s = stats_blocks(save.out);
    ASSERT_EQ(s.size(), 1u) << save.out;
    // Each format is read back in a new process, so the counts can only come from the file.
    for (const char* file : {"object.3ds", "object.asc"}) {
        RunResult back = run_headless("stats\n", "'" + dir + "/" + file + "'");
        ASSERT_EQ(back.exit_code, 0) << back.err;
        std::vector<Stats> b = stats_blocks(back.out);
        ASSERT_EQ(b.size(), 1u) << file << back.out;
        expect_counts(b[0], s[0].vertices, s[0].faces, s[0].edges, file);
    }
}

TEST(BezierEndToEnd, ADraggedControlPointSavesTheRebuiltSurfaceWithTheSameCounts) {
    // Both runs save under the same file names, so each needs its own directory or the second
    // would overwrite the first.
    const std::string dir = make_temp_dir(), still_dir = make_temp_dir(), drag_dir = make_temp_dir();
    RunResult first = run_on_torus(std::string(NET_SCRIPT) + "snapshot " + dir + "/net.png\n");
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const Handle h = isolated_handle(load_png(dir + "/net.png"));
    ASSERT_NE(h.x, 0) << "no handle to drag";
    const std::string at = std::to_string(h.x) + " " + std::to_string(h.y);
    // Moves 25 pixels right and 15 up, as y grows downwards.
    const std::string moved = std::to_string(h.x + 25) + " " + std::to_string(h.y - 15);
    RunResult still = run_on_torus(std::string(NET_SCRIPT) + "stats\nkey F8\n", still_dir);
    RunResult drag = run_on_torus(std::string(NET_SCRIPT) + "ldown " + at + "\nmove " + moved + "\nlup " +
                                      moved + "\nframes 1\nstats\nkey F8\n",
                                  drag_dir);
    ASSERT_EQ(still.exit_code, 0) << still.err;
    ASSERT_EQ(drag.exit_code, 0) << drag.err;
    const std::vector<Stats> s = stats_blocks(still.out), d = stats_blocks(drag.out);
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(d.size(), 1u);
    // Moving a control point shifts vertices but must not change how many are left once redundant
    // ones are removed.
    expect_counts(d[0], s[0].vertices, s[0].faces, s[0].edges, "the rebuilt surface");
    // Same size files (the counts), different positions.
    auto a = platform::read_whole_file(still_dir + "/object.3ds");
    auto b = platform::read_whole_file(drag_dir + "/object.3ds");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), b->size());
    // The contents must differ, or the file would hold the surface from before the drag.
    EXPECT_NE(*a, *b);
}
