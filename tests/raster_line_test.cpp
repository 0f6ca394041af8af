// Draw model 9 (Gouraud line) and draw models 11 and 12 (textured line): which pixels a
// line covers, the colours and texels they get, the depth rule and the view bounds.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "maps/maps.h"
#include "raster/integer_fillers.h"
#include "raster_integer_fixture.h"
#include "render/pixel_buffers.h"

namespace {

using namespace raster_fixture;

uint32_t blue(uint32_t pixel) { return pixel & 0xFF; }

void gouraud_line(View& view, int xa, int ya, float blue_a, int xb, int yb, float blue_b) {
    const float ca[3] = {blue_a, 0.0f, 0.0f};
    const float cb[3] = {blue_b, 0.0f, 0.0f};
    draw_gouraud_line(xa, ya, ca, xb, yb, cb, view.frame.data(), W, H);
}

// Texel i holds i with byte 3 = 0xAB, so a pixel names its texel and shows byte 3 copied.
std::vector<uint32_t> index_map() {
    std::vector<uint32_t> map(MAP_TEXELS);
    for (int i = 0; i < MAP_TEXELS; ++i) map[i] = 0xAB000000u | static_cast<uint32_t>(i);
    return map;
}

LineEndpoint at(int x, int y, int depth = 0, int first = 0, int second = 0) {
    return LineEndpoint{static_cast<int16_t>(x), static_cast<int16_t>(y), static_cast<int16_t>(depth),
                        static_cast<int16_t>(first), static_cast<int16_t>(second)};
}

}  // namespace

TEST(GouraudLine, CoincidentEndpointsDrawOnePixelRoundedWithByte3One) {
    View view;
    const float c[3] = {10.4f, 20.5f, 30.6f};
    draw_gouraud_line(5, 5, c, 5, 5, c, view.frame.data(), W, H);
    EXPECT_EQ(view.written(), (Pixels{{5, 5}}));
    EXPECT_EQ(view.pixel(5, 5), 0x011F140Au);  // 20.5 rounds to even
}

TEST(GouraudLine, PixelsAndColoursOfEachDirection) {
    struct Case {
        const char* name;
        int xa, ya;
        float ca;
        int xb, yb;
        float cb;
        std::vector<std::pair<std::pair<int, int>, uint32_t>> expected;  // pixel, blue
    };
    const Case cases[] = {
        // The far end of a row run is not drawn.
        {"left to right", 0, 5, 0, 10, 5, 100, {{{0, 5}, 0}, {{1, 5}, 10}, {{5, 5}, 50}, {{9, 5}, 90}}},
        // On one row the first vertex is U, but its run is drawn left to right, so the
        // colour starts at the left end and the first vertex's own pixel is not drawn.
        {"right to left", 10, 5, 0, 0, 5, 100, {{{0, 5}, 0}, {{9, 5}, 90}}},
        // One pixel per row, both ends included: n = 10 steps of 10.
        {"vertical", 3, 0, 0, 3, 10, 100, {{{3, 0}, 0}, {{3, 5}, 50}, {{3, 10}, 100}}},
        {"vertical, upper endpoint second", 3, 10, 100, 3, 0, 0, {{{3, 0}, 0}, {{3, 5}, 50}, {{3, 10}, 100}}},
        // rows 3, x step 87381: runs [0,1), [1,3), [3,4); n = 4, colour step 25.
        {"shallow", 0, 0, 0, 4, 2, 100, {{{0, 0}, 0}, {{1, 1}, 25}, {{2, 1}, 50}, {{3, 2}, 75}}},
    };
    const int counts[] = {10, 10, 11, 11, 4};
    for (size_t k = 0; k < sizeof(cases) / sizeof(cases[0]); ++k) {
        const Case& c = cases[k];
        View view;
        gouraud_line(view, c.xa, c.ya, c.ca, c.xb, c.yb, c.cb);
        EXPECT_EQ(static_cast<int>(view.written().size()), counts[k]) << c.name;
        for (const auto& e : c.expected) {
            const int x = e.first.first, y = e.first.second;
            ASSERT_NE(view.pixel(x, y), UNTOUCHED) << c.name << " " << x << "," << y;
            EXPECT_EQ(blue(view.pixel(x, y)), e.second) << c.name << " " << x << "," << y;
        }
    }
}

TEST(GouraudLine, RunSaturatesAndRoundsEachChannel) {
    View view;
    float colour[3] = {-3.0f, 255.6f, 2.5f};
    const float step[3] = {0.0f, 0.0f, 1.0f};
    draw_gouraud_run(1, 4, 6, colour, step, view.frame.data(), W);
    EXPECT_EQ(view.pixel(4, 1), 0x0102FF00u);
    EXPECT_EQ(view.pixel(5, 1), 0x0104FF00u);  // 3.5 rounds to even
    EXPECT_EQ(colour[2], 4.5f);                // carried on to the next run
    EXPECT_EQ(view.pixel(6, 1), UNTOUCHED);
}

// The four-lane run against its plain twin: runs in and past the row, colours in range,
// at the rounding ties, past 255, negative, huge and NaN, steps up and down; the same
// pixels and the same colour left for the next run, bit for bit.
TEST(GouraudLine, RunFourLaneFormMatchesPlainTwin) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float starts[] = {0.0f,   0.5f,  1.5f,  2.5f, 127.3f, 254.5f, 255.0f, 255.5f,
                            256.7f, -0.5f, -3.0f, 3e9f, -3e9f,  1e30f,  nan,    -0.0f};
    const float steps[] = {0.0f, 1.0f, -1.0f, 0.37f, -2.75f, 60.0f, 1e-7f, 3e9f};
    uint32_t seed = 7;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % uint32_t(n));
    };
    for (int i = 0; i < 400; ++i) {
        float lanes[3], plain[3], step[3];
        for (int k = 0; k < 3; ++k) {
            lanes[k] = plain[k] = starts[next(16)];
            step[k] = steps[next(8)];
        }
        const int a = next(W + 20) - 10, b = next(W + 20) - 10, y = next(H);
        View fast, slow;
        draw_gouraud_run(y, a, b, lanes, step, fast.frame.data(), W);
        draw_gouraud_run_plain(y, a, b, plain, step, slow.frame.data(), W);
        ASSERT_EQ(fast.frame, slow.frame) << "case " << i;
        ASSERT_EQ(std::memcmp(lanes, plain, sizeof lanes), 0) << "case " << i;
    }
}

TEST(LineModels, EndpointOutsideTheViewDropsTheWholeLine) {
    const std::vector<uint32_t> map = index_map();
    struct Case {
        int x, y;
        bool drawn;
    };
    const Case cases[] = {
        {W, 10, false}, {10, H, false}, {-1, 10, false}, {10, -1, false}, {W - 1, H - 1, true}};
    for (const Case& c : cases) {
        View gouraud, textured;
        gouraud_line(gouraud, 20, 20, 50, c.x, c.y, 50);
        draw_textured_line(at(20, 20), at(c.x, c.y), map.data(), textured.frame.data(), textured.z.data(), W,
                           H);
        EXPECT_EQ(!gouraud.written().empty(), c.drawn) << c.x << "," << c.y;
        EXPECT_EQ(!textured.written().empty(), c.drawn) << c.x << "," << c.y;
    }
}

TEST(TexturedLine, VisitsTheMajorAxisFromStartToJustBeforeTheFarEnd) {
    struct Case {
        const char* name;
        LineEndpoint p, q;
        Pixels expected;
    };
    const Case cases[] = {
        {"vertical starts at the upper end", at(5, 6), at(5, 2), {{5, 2}, {5, 3}, {5, 4}, {5, 5}}},
        {"horizontal starts at the left end",
         at(8, 3),
         at(2, 3),
         {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 3}}},
        {"diagonal steps up or down", at(6, 2), at(2, 6), {{2, 6}, {3, 5}, {4, 4}, {5, 3}}},
        // x step 3 * 256 / 8 = 96 per row.
        {"steep", at(0, 0), at(3, 8), {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 6}, {2, 7}}},
        {"shallow starts at the left end",
         at(8, 3),
         at(0, 0),
         {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 2}, {7, 2}}},
        {"coincident endpoints", at(9, 9), at(9, 9), {}},
    };
    const std::vector<uint32_t> map = index_map();
    for (const Case& c : cases) {
        View view;
        draw_textured_line(c.p, c.q, map.data(), view.frame.data(), view.z.data(), W, H);
        EXPECT_EQ(view.written(), c.expected) << c.name;
    }
}

TEST(TexturedLine, InterpolatesDepthAndMapCoordinatesAndTestsDepth) {
    const std::vector<uint32_t> map = index_map();
    View view;
    view.z[0 * W + 3] = 3 * 512;  // exactly the line's depth at x = 3: not drawn
    // first (column) 0 -> 8 and depth 0 -> 8 over n = 4: steps of 512; second is row 1.
    draw_textured_line(at(0, 0, 0, 0, 1), at(4, 0, 8, 8, 1), map.data(), view.frame.data(), view.z.data(), W,
                       H);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(view.pixel(k, 0), 0xAB000000u | (512 + 2 * k)) << k;
        EXPECT_EQ(view.depth(k, 0), 512 * k) << k;
    }
    EXPECT_EQ(view.pixel(3, 0), UNTOUCHED);
    EXPECT_EQ(view.pixel(4, 0), UNTOUCHED);
}

TEST(TexturedLine, MapCoordinatesPast511WrapIntoTheNextRow) {
    const std::vector<uint32_t> map = index_map();
    View view;
    draw_textured_line(at(0, 0, 0, 600, 3), at(2, 0, 0, 600, 3), map.data(), view.frame.data(), view.z.data(),
                       W, H);
    EXPECT_EQ(view.pixel(0, 0), 0xAB000000u | (4 * 512 + 88));
}
