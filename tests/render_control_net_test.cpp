// The control-net overlay of a Bezier model: net lines, handles and their ItemBuffer ids.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "render/control_net_overlay.h"

namespace {

// Draws small control nets into a 64 x 64 frame and checks the pixels and ids left behind. Points
// are given directly in pixels, and each patch is a run of 16 indices into them. The first two
// tests call the line and handle functions on their own; the last two go through
// draw_control_net_overlay, which also clears the ids and applies a drag. Every drawing starts
// from a fresh View, so nothing carries over between cases.
constexpr int W = 64, H = 64;

struct View {
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H, 0);
    // Starts as all ones, not 0, so an id of 0 read back after a draw proves that the overlay
    // wrote it.
    std::vector<uint32_t> item = std::vector<uint32_t>(W * H, 0xFFFFFFFF);
    uint32_t pixel(int x, int y) const { return frame[y * W + x]; }
    uint32_t id(int x, int y) const { return item[y * W + x]; }
};

// A 4 x 4 lattice of points 12 pixels apart from (10, 10): point 4r + c at (10 + 12c, 10 + 12r).
std::vector<Float3> lattice() {
    // Row-major order makes entry e of a patch name point e when the indices are simply 0 to 15.
    std::vector<Float3> p;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) p.push_back(Float3{10.0f + 12 * c, 10.0f + 12 * r, 0});
    return p;
}

}  // namespace

TEST(ControlNet, DrawsTheRowsAndColumnsOfThePatchInGreen) {
    View v;
    std::vector<Float3> p = lattice();
    uint16_t entries[16];
    for (int e = 0; e < 16; ++e) entries[e] = uint16_t(e);
    draw_control_net(entries, p.data(), v.frame.data(), W, H);
    EXPECT_EQ(v.pixel(16, 10), PALETTE_GREEN) << "row 0 between columns 0 and 1";
    EXPECT_EQ(v.pixel(46, 46), PALETTE_GREEN) << "row 3 between columns 2 and 3";
    EXPECT_EQ(v.pixel(22, 40), PALETTE_GREEN) << "column 1 between rows 2 and 3";
    EXPECT_EQ(v.pixel(16, 16), 0u) << "inside a cell";
    EXPECT_EQ(v.pixel(50, 46), 0u) << "beyond the last column";
}

TEST(ControlNet, HandlesAreDrawnOnlyInsideTheMarginAndRecordTheirIds) {
    // The rounded centre must lie in 6 to 59 on both axes. The square runs from centre - 3 to
    // centre + 2, so these limits give pixels 3 to 8 and 56 to 61.
    struct Case {
        float x, y;
        bool drawn;
    } cases[] = {
        {5.0f, 30.0f, false},   {6.0f, 30.0f, true}, {W - 5.0f, 30.0f, true}, {W - 4.0f, 30.0f, false},
        {30.0f, 5.0f, false},   {30.0f, 6.0f, true}, {30.0f, H - 5.0f, true}, {30.0f, H - 4.0f, false},
        {5.5f, 30.0f, true},    {6.5f, 30.0f, true}, {4.5f, 30.0f, false},  // 5.5 -> 6, 6.5 -> 6, 4.5 -> 4
        {-1e30f, 30.0f, false},
    };
    for (const Case& c : cases) {
        View v;
        // Index 6 needs seven points. All 16 entries name it, so the squares coincide and the
        // count stays 6 x 6 = 36.
        std::vector<Float3> p(7, Float3{c.x, c.y, 0});
        std::vector<uint16_t> entries(16, 6);
        draw_control_handles(entries.data(), 1, p.data(), v.frame.data(), v.item.data(), W, H);
        int yellow = 0;
        for (uint32_t px : v.frame) yellow += px == CONTROL_HANDLE_COLOUR;
        EXPECT_EQ(yellow, c.drawn ? 36 : 0) << c.x << ", " << c.y;
        if (c.drawn) {
            // Rounds halves to even, as the expected cases do. Converted only for drawn cases,
            // because -1e30 does not fit an int.
            const int x = int(std::nearbyint(c.x)), y = int(std::nearbyint(c.y));
            EXPECT_EQ(v.pixel(x - 3, y - 3), CONTROL_HANDLE_COLOUR);
            EXPECT_EQ(v.pixel(x + 2, y + 2), CONTROL_HANDLE_COLOUR);
            EXPECT_EQ(v.id(x - 3, y + 2), 6u);
            EXPECT_EQ(v.pixel(x + 3, y), 0u);
            EXPECT_EQ(v.pixel(x, y - 4), 0u);
        }
    }
}

TEST(ControlNet, APointSharedByFourPatchesEndsWithItsEntryValueAndLaterHandlesWin) {
    // Point 9 is a corner of four patches, at a different entry of each; point 3 lies two
    // pixels to its right and is drawn last, so it owns the pixels the handles share.
    std::vector<Float3> p(16, Float3{50, 50, 0});
    p[9] = Float3{20, 20, 0};
    p[3] = Float3{22, 20, 0};
    std::vector<uint16_t> patches(4 * 16, 0);
    patches[0 * 16 + 15] = 9;
    patches[1 * 16 + 12] = 9;
    patches[2 * 16 + 3] = 9;
    patches[3 * 16 + 0] = 9;
    patches[3 * 16 + 1] = 3;
    View v;
    ControlNetView net;
    net.patch_indices = patches.data();
    net.patch_count = 4;
    net.view_control_points = p.data();
    net.control_point_count = 16;
    draw_control_net_overlay(net, v.frame.data(), v.item.data(), W, H);
    // Point 9 covers x 17 to 22 and point 3 covers 19 to 24, so columns 17 and 18 can only come
    // from point 9.
    EXPECT_EQ(v.id(17, 17), 9u);
    EXPECT_EQ(v.id(18, 22), 9u);
    EXPECT_EQ(v.id(19, 19), 3u) << "the later handle overwrites the shared pixels";
    EXPECT_EQ(v.id(24, 22), 3u);
    EXPECT_EQ(v.pixel(17, 17), CONTROL_HANDLE_COLOUR);
    EXPECT_EQ(v.id(40, 40), 0u) << "ItemBuffer is 0 away from the handles";
    EXPECT_EQ(v.id(0, 0), 0u);
}

TEST(ControlNet, TheDraggedPointIsDrawnMovedByTheDragVector) {
    std::vector<Float3> p = lattice();
    std::vector<uint16_t> entries(16);
    for (int e = 0; e < 16; ++e) entries[e] = uint16_t(e);
    View v;
    ControlNetView net;
    net.patch_indices = entries.data();
    net.patch_count = 1;
    net.view_control_points = p.data();
    net.control_point_count = 16;
    net.dragging = true;
    net.selected_control_point = 5;  // at (22, 22)
    net.drag_dx = 5;
    net.drag_dy = -3;
    draw_control_net_overlay(net, v.frame.data(), v.item.data(), W, H);
    // The drag changes the caller's point array itself: (22, 22) + (5, -3) = (27, 19).
    EXPECT_EQ(p[5].x, 27.0f);
    EXPECT_EQ(p[5].y, 19.0f);
    EXPECT_EQ(v.id(27, 19), 5u);
    // A corner of the old square (19 to 24 on both axes), outside the new one (x 24 to 29, y 16 to
    // 21).
    EXPECT_EQ(v.id(19, 24), 0u) << "no handle left at the old place";
}
