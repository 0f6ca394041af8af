// End-to-end: the overlays switched on from the panel keys show in the snapshots, and the
// triangulation-area corners can be dragged by their handles.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

// Default headless screen 1280 x 1024: view 848 x 924 shown at (0, 30).
constexpr int VIEW_W = 848, VIEW_H = 924, VIEW_Y = 30;
constexpr uint32_t CYAN = 0x00FFFF, GREEN = 0x00FF00, YELLOW = 0xFFFF00;

std::string model() { return "'" + source_path("assets/torus.3ds") + "'"; }

// Runs the script after "F11" (the object stops turning) with a snapshot after each of
// `steps`, and reads the snapshots back.
std::vector<Image> snapshots_after(const std::vector<std::string>& steps, RunResult& run) {
    const std::string dir = make_temp_dir();
    std::string script = "key F11\n";
    for (size_t i = 0; i < steps.size(); ++i)
        script += steps[i] + "frames 1\nsnapshot " + dir + "/" + std::to_string(i) + ".png\n";
    run = run_headless(script, model());
    std::vector<Image> images;
    for (size_t i = 0; i < steps.size(); ++i)
        images.push_back(load_png(dir + "/" + std::to_string(i) + ".png"));
    return images;
}

int count_in_view(const Image& image, uint32_t colour) {
    return VIEW_W * VIEW_H - image.count_not(colour, 0, VIEW_Y, VIEW_W, VIEW_Y + VIEW_H);
}

uint32_t view_pixel(const Image& image, int x, int y) { return image.at(x, y + VIEW_Y); }

bool handle_drawn(const Image& image, int cx, int cy) {
    for (int y = cy - 3; y <= cy + 2; ++y)
        for (int x = cx - 3; x <= cx + 2; ++x)
            if (view_pixel(image, x, y) != YELLOW) return false;
    return true;
}

}  // namespace

TEST(EndToEndOverlays, DrawNormShowsCyanFaceThenVertexNormals) {
    // "O" steps "Draw norm." off -> tri. -> vert -> off.
    RunResult run;
    std::vector<Image> s = snapshots_after({"", "key O\n", "key O\n", "key O\n"}, run);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    ASSERT_EQ(s.size(), 4u);
    ASSERT_GT(s[0].width, 0);
    const int plain = count_in_view(s[0], CYAN);
    EXPECT_GT(count_in_view(s[1], CYAN), plain + 2000) << "face normals";
    EXPECT_GT(count_in_view(s[2], CYAN), plain + 2000) << "vertex normals";
    EXPECT_EQ(count_in_view(s[3], CYAN), plain) << "off again";
    // The two kinds start from different points, so they are different pictures.
    EXPECT_NE(s[1].pixels, s[2].pixels);
}

TEST(EndToEndOverlays, TriangulationAreaShowsGreenRectangleWithYellowCorners) {
    RunResult run;
    std::vector<Image> s = snapshots_after({"key W\n"}, run);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    ASSERT_EQ(s.size(), 1u);
    ASSERT_GT(s[0].width, 0);
    // The start values: (7, 7) and (W - 7, H - 7).
    EXPECT_TRUE(handle_drawn(s[0], 7, 7));
    EXPECT_TRUE(handle_drawn(s[0], VIEW_W - 7, VIEW_H - 7));
    for (int x = 20; x < VIEW_W - 20; x += 37) {
        EXPECT_EQ(view_pixel(s[0], x, 7), GREEN) << x;
        EXPECT_EQ(view_pixel(s[0], x, VIEW_H - 7), GREEN) << x;
    }
    for (int y = 20; y < VIEW_H - 20; y += 37) {
        EXPECT_EQ(view_pixel(s[0], 7, y), GREEN) << y;
        EXPECT_EQ(view_pixel(s[0], VIEW_W - 7, y), GREEN) << y;
    }
}

TEST(EndToEndOverlays, DraggingAHandleMovesItsCorner) {
    // The press tests the view pixel (x - 1, y - 30) of the client position; the handle of
    // (W - 7, H - 7) covers view x 838 .. 843, y 914 .. 919.
    const int press_x = VIEW_W - 7 + 1, press_y = VIEW_H - 7 + VIEW_Y;
    RunResult run;
    std::vector<Image> s = snapshots_after(
        {"key W\n",
         "ldown " + std::to_string(press_x) + " " + std::to_string(press_y) + "\nmove 401 530\nlup 401 530\n",
         // A press away from both handles grabs nothing.
         "ldown 300 300\nmove 201 230\nlup 201 230\n",
         // The corner is kept inside [6, W - 6] x [6, H - 6].
         "ldown 8 37\nmove 0 0\nlup 0 0\n"},
        run);
    ASSERT_EQ(run.exit_code, 0) << run.err;
    ASSERT_EQ(s.size(), 4u);
    ASSERT_GT(s[1].width, 0);
    EXPECT_TRUE(handle_drawn(s[1], 400, 500));
    EXPECT_FALSE(handle_drawn(s[1], VIEW_W - 7, VIEW_H - 7));
    // The lower side now runs along y 500 and the right side along x 400.
    EXPECT_EQ(view_pixel(s[1], 200, 500), GREEN);
    EXPECT_EQ(view_pixel(s[1], 400, 300), GREEN);
    EXPECT_NE(view_pixel(s[1], 600, VIEW_H - 7), GREEN);
    EXPECT_NE(view_pixel(s[1], VIEW_W - 7, 300), GREEN);
    EXPECT_EQ(s[1].pixels, s[2].pixels);
    EXPECT_TRUE(handle_drawn(s[3], 6, 6));
    EXPECT_TRUE(handle_drawn(s[3], 400, 500));
}

TEST(EndToEndOverlays, SrchChunkDrawsEachChunkInItsOwnColour) {
    // The sample of three separate shapes has chunks 1, 2 and 3: 0xF0 rotated by 3, 6, 9.
    // "Srch Chunk" is the button at panel y 242..260 (client x 890 is inside it).
    const std::string dir = make_temp_dir();
    RunResult run =
        run_headless("key F11\nframes 1\nsnapshot " + dir + "/off.png\nclick 890 246\nframes 1\nsnapshot " +
                         dir + "/on.png\nclick 890 246\nframes 1\nsnapshot " + dir + "/again.png\n",
                     "'" + source_path("assets/three_shapes.3ds") + "'");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const Image off = load_png(dir + "/off.png"), on = load_png(dir + "/on.png"),
                again = load_png(dir + "/again.png");
    ASSERT_GT(on.width, 0);
    for (uint32_t colour : {0x000780u, 0x003C00u, 0x01E000u}) {
        EXPECT_EQ(count_in_view(off, colour), 0) << std::hex << colour;
        EXPECT_GT(count_in_view(on, colour), 100) << std::hex << colour;
        EXPECT_EQ(count_in_view(again, colour), 0) << std::hex << colour << ": switched off";
    }
}

TEST(EndToEndOverlays, MaCollEdDrawsTheEdgesThatPierceAFaceInGreen) {
    // A triangle in the plane z = 0 and an upright one in x = 0 whose two sloping edges pass
    // through it. Seen along z the upright triangle is nearly edge-on: its collided edges
    // make a green line down the middle of the view, from y -0.5 to 0.2 (zoom H / 2).
    const std::string dir = make_temp_dir();
    const std::string asc =
        "Tri-mesh, Vertices: 6 Faces: 2\r\nVertex list:\r\n"
        "Vertex 0: X: -1 Y: -1 Z: 0\r\nVertex 1: X: 1 Y: -1 Z: 0\r\nVertex 2: X: 0 Y: 1 Z: 0\r\n"
        "Vertex 3: X: 0 Y: -0.5 Z: -1\r\nVertex 4: X: 0 Y: 0 Z: 1\r\nVertex 5: X: 0 Y: 0.2 Z: -1\r\n"
        "Face list:\r\nFace 0: A:0 B:1 C:2 AB:1\r\nFace 1: A:3 B:4 C:5 AB:1\r\n";
    std::ofstream(dir + "/crossing.asc", std::ios::binary) << asc;
    RunResult run = run_headless("key F11\nframes 1\nsnapshot " + dir +
                                     "/off.png\nkey L\nframes 1\nsnapshot " + dir + "/on.png\nstats\n",
                                 "'" + dir + "/crossing.asc'");
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_NE(run.out.find("Collided edges: 2\n"), std::string::npos) << run.out;
    const Image off = load_png(dir + "/off.png"), on = load_png(dir + "/on.png");
    ASSERT_GT(on.width, 0);
    // The object has turned a step or two before "F11" stopped it: count the whole view.
    EXPECT_EQ(count_in_view(off, GREEN), 0);
    EXPECT_GT(count_in_view(on, GREEN), 300);  // 0.7 * 462 rows, one pixel or more each
}
