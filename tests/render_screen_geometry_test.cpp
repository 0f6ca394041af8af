/*
 * Checks how a screen size turns into a view size, and how that view size in turn sets the
 * starting view state. The first test feeds make_screen_geometry three screen sizes and compares
 * the fields it derives. The second hands one such geometry to make_view_state, so its numbers
 * rest on the 848 by 924 view expected for 1280 by 1024.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/screen_geometry.h"
#include "render/view_state.h"

struct GeometryCase {
    int screen_w, screen_h;
    int sw, sh, vw, vh;
};

TEST(ScreenGeometry, ViewSizeFollowsTheScreen) {
    // The last row has odd sizes: 1367 by 769 is expected to come back as 1366 by 768.
    const GeometryCase cases[] = {
        {1024, 768, 1024, 768, 592, 668},
        {1280, 1024, 1280, 1024, 848, 924},
        {1367, 769, 1366, 768, 936, 668},
    };
    for (const GeometryCase& c : cases) {
        const ScreenGeometry g = make_screen_geometry(c.screen_w, c.screen_h);
        EXPECT_EQ(g.screen_width, c.sw);
        EXPECT_EQ(g.screen_height, c.sh);
        EXPECT_EQ(g.view_width, c.vw);
        EXPECT_EQ(g.view_height, c.vh);
        EXPECT_EQ(g.view_width % 4, 0);
        EXPECT_EQ(g.view_centre[0], c.vw / 2);
        EXPECT_EQ(g.view_centre[1], c.vh / 2);
        EXPECT_EQ(g.drag_limits[2], c.vw - 6);
        EXPECT_EQ(g.drag_limits[3], c.vh - 6);
    }
}

TEST(ViewState, StartsWithHalfHeightZoomAndFullTriangulationArea) {
    const ScreenGeometry g = make_screen_geometry(1280, 1024);
    const ViewState v = make_view_state(g);
    EXPECT_EQ(v.zoom, 462.0f);
    EXPECT_EQ(v.triangulation_area[0], 7.0f);
    EXPECT_EQ(v.triangulation_area[1], 7.0f);
    // The far edges lie 7 inside the view: 848 - 7 = 841 and 924 - 7 = 917.
    EXPECT_EQ(v.triangulation_area[2], 841.0f);
    EXPECT_EQ(v.triangulation_area[3], 917.0f);
    const float* d = v.shadow_direction;
    EXPECT_NEAR(d[0] * d[0] + d[1] * d[1] + d[2] * d[2] + d[3] * d[3], 1.0, 4e-4);
    EXPECT_NEAR(d[0], 0.5 / std::sqrt(1.5), 3e-4);
    EXPECT_EQ(v.angle_x + v.angle_y + v.angle_z, 0u);
}
