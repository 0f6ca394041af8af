// Draw models 4 and 8: bump-displaced environment lookups, their 255/256 slopes, the
// relief's index-order wrap and the black out-of-range pixel.
#include <gtest/gtest.h>

#include <vector>

#include "maps/maps.h"
#include "raster/integer_fillers.h"
#include "raster_integer_fixture.h"
#include "render/pixel_buffers.h"

namespace {

using namespace raster_fixture;

// EnvironmentMap texel i holds i, so a pixel names the texel it came from.
struct BumpMaps {
    std::vector<uint32_t> environment = std::vector<uint32_t>(MAP_TEXELS);
    std::vector<uint32_t> texture = std::vector<uint32_t>(MAP_TEXELS, 0xFFFFFFFFu);
    std::vector<uint8_t> bump = std::vector<uint8_t>(MAP_TEXELS, 77);
    BumpMaps() {
        for (int i = 0; i < MAP_TEXELS; ++i) environment[i] = static_cast<uint32_t>(i);
    }
};

struct BumpFace {
    ScreenPoint points[3];
    TexCoord tex[3];
    MapPosition map[3];
    int16_t depth[3];
    TexCoord tex2[3];
};

// A face whose texture and map coordinates are the same at every vertex.
BumpFace uniform_face(ScreenPoint a, ScreenPoint b, ScreenPoint c, TexCoord tex, MapPosition map,
                      int16_t depth) {
    return BumpFace{{a, b, c}, {tex, tex, tex}, {map, map, map}, {depth, depth, depth}, {tex, tex, tex}};
}

void draw_model_4(View& view, const BumpMaps& maps, const BumpFace& f, int16_t ymin = 0, int16_t ymax = H) {
    fill_bump_triangle(f.points, f.tex, f.map, f.depth, maps.environment.data(), maps.bump.data(),
                       view.target(ymin, ymax));
}

void draw_model_8(View& view, const BumpMaps& maps, const BumpFace& f, int16_t ymin = 0, int16_t ymax = H) {
    fill_bump_texture_triangle(f.points, f.tex, f.map, f.depth, f.tex2, maps.environment.data(),
                               maps.bump.data(), maps.texture.data(), view.target(ymin, ymax));
}

ScreenPoint pt(int x, int y) { return make_screen_point(static_cast<int16_t>(x), static_cast<int16_t>(y)); }

}  // namespace

TEST(BumpFillers, ConstantReliefShowsThePlainEnvironmentTexel) {
    BumpMaps maps;
    const BumpFace face =
        uniform_face(pt(0, 0), pt(8, 0), pt(0, 8), TexCoord{30, 40}, MapPosition{100, 200}, 5);
    View four, eight;
    draw_model_4(four, maps, face);
    draw_model_8(eight, maps, face);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool inside = y < 8 && x < 8 - y;
            ASSERT_EQ(four.drawn(x, y), inside) << x << "," << y;
            ASSERT_EQ(eight.drawn(x, y), inside) << x << "," << y;
            if (!inside) continue;
            EXPECT_EQ(four.pixel(x, y), 200u * 512 + 100);  // row from m2, column from m1
            // 102500 = 0x019064 times the white texel: each byte scaled by 255/256.
            EXPECT_EQ(eight.pixel(x, y), 0x00008F63u);
            EXPECT_EQ(four.depth(x, y), 5 * 256);
            EXPECT_EQ(eight.depth(x, y), 5 * 256);
        }
}

TEST(BumpFillers, MapCoordinatesReach255Of256OfTheirChangeAlongAnEdge) {
    BumpMaps maps;
    // m1 runs 0 -> 256 down both edges over 8 rows: slope 256 * 255 / 8 = 8160 per row, so
    // row 4 sits at column 32640 >> 8 = 127, not 128.
    BumpFace face = uniform_face(pt(0, 0), pt(4, 0), pt(0, 8), TexCoord{0, 0}, MapPosition{0, 0}, 1);
    face.map[2] = MapPosition{256, 0};
    View view;
    draw_model_4(view, maps, face);
    EXPECT_EQ(view.pixel(0, 4), 127u);
    EXPECT_EQ(view.pixel(1, 4), 127u);
    EXPECT_FALSE(view.drawn(2, 4));
}

TEST(BumpFillers, Model8PositionAndDepthFallShortBy255Over256) {
    BumpMaps maps;
    // Long edge (0,0) -> (64,64): model 4 steps x by 256 per row, model 8 by 255, so on row
    // 32 the span ends at column 32 in model 4 and at 31 in model 8.
    BumpFace face = uniform_face(pt(0, 0), pt(0, 64), pt(64, 64), TexCoord{0, 0}, MapPosition{10, 10}, 0);
    face.depth[2] = 64;
    View four, eight;
    draw_model_4(four, maps, face);
    draw_model_8(eight, maps, face);
    EXPECT_TRUE(four.drawn(31, 32));
    EXPECT_FALSE(four.drawn(32, 32));
    EXPECT_TRUE(eight.drawn(30, 32));
    EXPECT_FALSE(eight.drawn(31, 32));
    // Depth 0 at the left end; at the right end 32 * 256 = 8192 (model 4, step 8192 / 32
    // truncated = 256) and 32 * 255 = 8160 (model 8, step round(8160 / 31) = 263).
    EXPECT_EQ(four.depth(30, 32), 30 * 256);
    EXPECT_EQ(eight.depth(30, 32), 30 * 263);
}

TEST(BumpFillers, ReliefNeighboursWrapInIndexOrder) {
    struct Case {
        const char* name;
        int16_t u, v;
        uint32_t raised;  // the one BumpMap texel above 0
        uint32_t expected;
    };
    const MapPosition m{100, 100};
    const Case cases[] = {
        // Last column: the right neighbour is the first texel of the next row.
        {"right of last column", 511, 5, 6 * 512 + 0, 100 * 512 + 90},
        {"left of index 0", 0, 0, 262143, 100 * 512 + 107},
        {"above row 0", 3, 0, (3u - 512u) & 0x3FFFF, 105 * 512 + 100},
        {"below row 511", 3, 511, 3, 96 * 512 + 100},
        {"centre is not read", 20, 20, 20 * 512 + 20, 100 * 512 + 100},
    };
    // Raised heights per case, giving the displacements in `expected`.
    const uint8_t heights[] = {10, 7, 5, 4, 200};
    for (size_t k = 0; k < sizeof(cases) / sizeof(cases[0]); ++k) {
        const Case& c = cases[k];
        BumpMaps maps;
        std::fill(maps.bump.begin(), maps.bump.end(), 0);
        maps.bump[c.raised] = heights[k];
        View view;
        draw_model_4(view, maps, uniform_face(pt(0, 0), pt(4, 0), pt(0, 4), TexCoord{c.u, c.v}, m, 1));
        EXPECT_EQ(view.pixel(1, 1), c.expected) << c.name;
    }
}

TEST(BumpFillers, DisplacedPositionOffTheMapIsBlackAndStillHides) {
    enum Neighbour { LEFT, RIGHT, UP, DOWN };
    struct Case {
        const char* name;
        int16_t m1, m2;
        Neighbour raised;
        uint8_t height;
        bool black;
        uint32_t expected;  // when not black
    };
    // Raising the left neighbour moves the column right (gx = +h), the right one moves it
    // left; raising the upper neighbour moves the row down (gy = +h), the lower one up.
    const Case cases[] = {
        {"column -1", 0, 100, RIGHT, 1, true, 0},
        {"column 513", 510, 100, LEFT, 3, true, 0},
        {"column 512 is the next row's first texel", 510, 100, LEFT, 2, false, 101 * 512},
        {"row -1", 100, 0, DOWN, 1, true, 0},
        {"row 513", 100, 510, UP, 3, true, 0},
        {"row 512 would read past the map", 100, 510, UP, 2, true, 0},
        {"row 511 column 0 is the last row", 0, 509, UP, 2, false, 511 * 512},
    };
    const uint32_t centre = 10 * 512 + 10;
    for (const Case& c : cases) {
        for (int model : {4, 8}) {
            BumpMaps maps;
            std::fill(maps.bump.begin(), maps.bump.end(), 0);
            const uint32_t offsets[] = {centre - 1, centre + 1, centre - 512, centre + 512};
            maps.bump[offsets[c.raised]] = c.height;
            View view;
            const BumpFace face =
                uniform_face(pt(0, 0), pt(4, 0), pt(0, 4), TexCoord{10, 10}, MapPosition{c.m1, c.m2}, 3);
            if (model == 4)
                draw_model_4(view, maps, face);
            else
                draw_model_8(view, maps, face);
            EXPECT_EQ(view.depth(1, 1), 3 * 256) << c.name << " model " << model;
            if (c.black) {
                EXPECT_EQ(view.pixel(1, 1), 0u) << c.name << " model " << model;
                // The black pixel keeps its depth: a face behind it stays hidden.
                const BumpFace behind =
                    uniform_face(pt(0, 0), pt(4, 0), pt(0, 4), TexCoord{10, 10}, MapPosition{5, 5}, 4);
                draw_model_4(view, maps, behind);
                EXPECT_EQ(view.pixel(1, 1), 0u) << c.name << " model " << model;
            } else if (model == 4) {
                EXPECT_EQ(view.pixel(1, 1), c.expected) << c.name;
            }
        }
    }
}

TEST(BumpFillers, Model8ModulatesEveryByteByTheSecondTextureCoordinates) {
    BumpMaps maps;
    std::fill(maps.environment.begin(), maps.environment.end(), 0xFF8001FFu);
    std::fill(maps.texture.begin(), maps.texture.end(), 0u);
    maps.texture[50 * 512 + 60] = 0xFFFFFFFFu;  // white only under the second coordinates
    BumpFace face = uniform_face(pt(0, 0), pt(4, 0), pt(0, 4), TexCoord{5, 6}, MapPosition{100, 100}, 1);
    for (TexCoord& t : face.tex2) t = TexCoord{60, 50};
    View view;
    draw_model_8(view, maps, face);
    // 255 -> 254, 0x80 -> 0x7F, 1 -> 0, byte 3 included.
    EXPECT_EQ(view.pixel(1, 1), 0xFE7F00FEu);
}

TEST(BumpFillers, SpanClipsLeftByAdvancingAndClampsRight) {
    BumpMaps maps;
    View view;
    // m1 steps one column per pixel from -10; depth steps 3 per pixel from 100.
    const BumpSpanEnd left{-10 * 256, 100, 0, 0, 0, 0, 0, 0};
    const BumpSpanEnd right{10 * 256, 160, 0, 0, 20 * 256, 0, 0, 0};
    // The long walker may be either end.
    fill_bump_span(7, right, left, maps.bump.data(), maps.environment.data(), view.target());
    for (int x = 0; x < 10; ++x) {
        EXPECT_EQ(view.pixel(x, 7), static_cast<uint32_t>(10 + x));
        EXPECT_EQ(view.depth(x, 7), 100 + 3 * (10 + x));
    }
    EXPECT_FALSE(view.drawn(10, 7));

    const BumpSpanEnd near_edge{50 * 256, 0, 0, 0, 0, 0, 0, 0};
    const BumpSpanEnd past_edge{70 * 256, 0, 0, 0, 0, 0, 0, 0};
    fill_bump_texture_span(8, near_edge, past_edge, maps.bump.data(), maps.environment.data(),
                           maps.texture.data(), view.target());
    for (int x = 50; x < W; ++x) EXPECT_TRUE(view.drawn(x, 8));
    EXPECT_FALSE(view.drawn(0, 9));
    EXPECT_FALSE(view.drawn(49, 8));
}

TEST(BumpFillers, SpanDrawsNothingForEqualXOrOutsideTheBand) {
    BumpMaps maps;
    View view;
    const BumpSpanEnd a{5 * 256 + 10, 0, 0, 0, 0, 0, 0, 0};
    const BumpSpanEnd b{5 * 256 + 200, 0, 0, 0, 0, 0, 0, 0};  // the same column 5
    const BumpSpanEnd c{20 * 256, 0, 0, 0, 0, 0, 0, 0};
    fill_bump_span(3, a, b, maps.bump.data(), maps.environment.data(), view.target());
    fill_bump_span(3, a, c, maps.bump.data(), maps.environment.data(), view.target(4, H));
    fill_bump_span(4, a, c, maps.bump.data(), maps.environment.data(), view.target(0, 4));
    for (int i = 0; i < W * H; ++i) ASSERT_EQ(view.z[i], Z_CLEAR) << i;
}
