#include <gtest/gtest.h>

#include "platform/letterbox.h"

using platform::fit_letterbox;
using platform::Letterbox;
using platform::output_to_client;

TEST(Letterbox, KeepsTheAspectAndCentres) {
    struct Case {
        int out_w, out_h, img_w, img_h;
        Letterbox want;
    };
    const Case cases[] = {
        {1280, 1054, 1280, 1054, {0, 0, 1280, 1054}},    // same size
        {640, 527, 1280, 1054, {0, 0, 640, 527}},        // half
        {2000, 1054, 1280, 1054, {360, 0, 1280, 1054}},  // bars left and right
        {1280, 2000, 1280, 1054, {0, 473, 1280, 1054}},  // bars top and bottom
        {100, 100, 200, 50, {0, 37, 100, 25}},          {0, 100, 200, 50, {0, 0, 0, 0}},  // minimised window
    };
    for (const Case& c : cases) {
        Letterbox b = fit_letterbox(c.out_w, c.out_h, c.img_w, c.img_h);
        EXPECT_EQ(b.x, c.want.x) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(b.y, c.want.y) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(b.w, c.want.w) << c.out_w << "x" << c.out_h;
        EXPECT_EQ(b.h, c.want.h) << c.out_w << "x" << c.out_h;
    }
}

TEST(Letterbox, MapsWindowPositionsBackToClientPositions) {
    // 200 x 100 image shown at half size inside a 300 x 50 output: box (25, 0) 100 x 50.
    Letterbox b = fit_letterbox(150, 50, 200, 100);
    ASSERT_EQ(b.x, 25);
    int x = 0, y = 0;
    ASSERT_TRUE(output_to_client(b, 200, 100, 25, 0, x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    ASSERT_TRUE(output_to_client(b, 200, 100, 124, 49, x, y));
    EXPECT_EQ(x, 198);
    EXPECT_EQ(y, 98);
    // On the bars: outside the client area, rounded down (not towards zero).
    ASSERT_TRUE(output_to_client(b, 200, 100, 24, 0, x, y));
    EXPECT_EQ(x, -2);
    ASSERT_TRUE(output_to_client(b, 200, 100, 140, 0, x, y));
    EXPECT_EQ(x, 230);
    EXPECT_FALSE(output_to_client(Letterbox{}, 200, 100, 1, 1, x, y));
}
