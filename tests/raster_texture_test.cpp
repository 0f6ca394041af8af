// Draw models 6 and 7 (texture times Gouraud colour, texture times environment), and the
// triangle conventions that all four modulated and bump fillers share.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "maps/maps.h"
#include "raster/integer_fillers.h"
#include "raster_integer_fixture.h"
#include "render/pixel_buffers.h"

namespace {

using namespace raster_fixture;

// The defaults are neutral: mid-grey environment, white texture and a bump map of zeros. A test
// overwrites just the map whose effect it checks.
struct TextureMaps {
    std::vector<uint32_t> environment = std::vector<uint32_t>(MAP_TEXELS, 0x00808080u);
    std::vector<uint32_t> texture = std::vector<uint32_t>(MAP_TEXELS, 0xFFFFFFFFu);  // white
    std::vector<uint8_t> bump = std::vector<uint8_t>(MAP_TEXELS, 0);
};

// The casts narrow silently, so both arguments must lie in -32768 to 32767.
ScreenPoint pt(int x, int y) { return make_screen_point(static_cast<int16_t>(x), static_cast<int16_t>(y)); }

void draw_model_6(View& view, const TextureMaps& maps, const ScreenPoint points[3],
                  const VertexColorDepth vertices[3], const TexCoord tex[3], int16_t ymin = 0,
                  int16_t ymax = H) {
    fill_gouraud_texture_triangle(points, vertices, tex, maps.texture.data(), view.target(ymin, ymax));
}

void draw_model_7(View& view, const TextureMaps& maps, const ScreenPoint points[3], const TexCoord tex[3],
                  const MapPosition map[3], const int16_t depths[3], int16_t ymin = 0, int16_t ymax = H) {
    fill_environment_texture_triangle(points, tex, map, depths, maps.environment.data(), maps.texture.data(),
                                      view.target(ymin, ymax));
}

// One face through any of the four fillers, with constant attributes and one depth; the
// result is the stored depth that the filler gives that vertex depth.
struct Filler {
    const char* name;
    // Shift from a vertex depth to the stored depth: 2 is stored as 512 with 8 bits and as 256
    // with 7.
    int depth_fraction_bits;
    std::function<void(View&, const TextureMaps&, const ScreenPoint*, int16_t, int16_t, int16_t)> draw;
};

// Each entry gives all three vertices the same attributes, so only the points, the depth and the
// band decide the result. That lets one test body check the four fillers despite their different
// parameters.
const Filler FILLERS[] = {
    {"model 4", 8,
     [](View& v, const TextureMaps& m, const ScreenPoint* p, int16_t d, int16_t lo, int16_t hi) {
         const TexCoord t[3] = {{1, 2}, {1, 2}, {1, 2}};
         const MapPosition n[3] = {{9, 9}, {9, 9}, {9, 9}};
         const int16_t z[3] = {d, d, d};
         fill_bump_triangle(p, t, n, z, m.environment.data(), m.bump.data(), v.target(lo, hi));
     }},
    {"model 6", 7,
     [](View& v, const TextureMaps& m, const ScreenPoint* p, int16_t d, int16_t lo, int16_t hi) {
         const VertexColorDepth c[3] = {{9, 9, 9, d}, {9, 9, 9, d}, {9, 9, 9, d}};
         const TexCoord t[3] = {{1, 2}, {1, 2}, {1, 2}};
         fill_gouraud_texture_triangle(p, c, t, m.texture.data(), v.target(lo, hi));
     }},
    {"model 7", 8,
     [](View& v, const TextureMaps& m, const ScreenPoint* p, int16_t d, int16_t lo, int16_t hi) {
         const TexCoord t[3] = {{1, 2}, {1, 2}, {1, 2}};
         const MapPosition n[3] = {{9, 9}, {9, 9}, {9, 9}};
         const int16_t z[3] = {d, d, d};
         fill_environment_texture_triangle(p, t, n, z, m.environment.data(), m.texture.data(),
                                           v.target(lo, hi));
     }},
    {"model 8", 8,
     [](View& v, const TextureMaps& m, const ScreenPoint* p, int16_t d, int16_t lo, int16_t hi) {
         const TexCoord t[3] = {{1, 2}, {1, 2}, {1, 2}};
         const MapPosition n[3] = {{9, 9}, {9, 9}, {9, 9}};
         const int16_t z[3] = {d, d, d};
         // The same coordinates serve as both texture coordinate sets.
         fill_bump_texture_triangle(p, t, n, z, t, m.environment.data(), m.bump.data(), m.texture.data(),
                                    v.target(lo, hi));
     }},
};

// Counts by depth, not colour, so it suits a view whose depth buffer started at Z_CLEAR; one
// refilled with another value would count as fully drawn.
int drawn_count(const View& view) {
    int n = 0;
    for (int32_t z : view.z) n += z != Z_CLEAR;
    return n;
}

}  // namespace

TEST(ModulatedFillers, SharedTriangleConventions) {
    const TextureMaps maps;
    for (const Filler& f : FILLERS) {
        // Adds the filler's name to any failure inside the loop, since the checks themselves do
        // not print it.
        SCOPED_TRACE(f.name);
        {
            View view;  // three points on one row: both halves empty
            const ScreenPoint row[3] = {pt(10, 5), pt(20, 5), pt(15, 5)};
            f.draw(view, maps, row, 1, 0, H);
            EXPECT_EQ(drawn_count(view), 0);
        }
        {
            View view;  // rows 0..7, row 0 covers x 0..7, row 7 x 0, bottom row not drawn
            const ScreenPoint corner[3] = {pt(0, 8), pt(8, 0), pt(0, 0)};
            f.draw(view, maps, corner, 2, 0, H);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x) EXPECT_EQ(view.drawn(x, y), y < 8 && x < 8 - y) << x << "," << y;
            // Constant vertex depth means the stored value is the plain shift, with no slope
            // added.
            EXPECT_EQ(view.depth(0, 0), 2 << f.depth_fraction_bits);
        }
        {
            // No vertex lies in the band [0, 32) but the face crosses it: each band draws
            // its own rows, and together they give the pixels of one call over all rows.
            const ScreenPoint tall[3] = {pt(5, -20), pt(30, 40), pt(40, 80)};
            // Row 0 lies 20 rows below the top vertex, so the edges have to be advanced before the
            // first drawn row: the long edge is then at x 12 and the short one at about 13.3, a
            // span of very few pixels.
            View upper, lower, whole;
            f.draw(upper, maps, tall, 1, 0, 32);
            f.draw(lower, maps, tall, 1, 32, 64);
            f.draw(whole, maps, tall, 1, 0, 64);
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    // Rows 0 to 31 belong to the upper view and the rest to the lower one. The
                    // other view must be blank there, which shows that neither call writes outside
                    // its band.
                    const View& band = y < 32 ? upper : lower;
                    const View& other = y < 32 ? lower : upper;
                    ASSERT_EQ(band.pixel(x, y), whole.pixel(x, y)) << x << "," << y;
                    ASSERT_EQ(band.depth(x, y), whole.depth(x, y)) << x << "," << y;
                    ASSERT_FALSE(other.drawn(x, y)) << x << "," << y;
                }
            int row_0 = 0;
            for (int x = 0; x < W; ++x) row_0 += upper.drawn(x, 0);
            EXPECT_GT(row_0, 0);
            // Row 40 holds the middle vertex. The long edge is at 5 + 35 * 60 / 100 = 26 and the
            // vertex at 30, so x 27 is inside the span just where the short edges change over.
            EXPECT_TRUE(lower.drawn(27, 40));
        }
        {
            // Top vertex exactly on row ymin of the band.
            const ScreenPoint on_top[3] = {pt(0, 32), pt(30, 32), pt(0, 50)};
            View view;
            f.draw(view, maps, on_top, 1, 32, 64);
            EXPECT_TRUE(view.drawn(0, 32));
        }
        {
            View view;  // equal depth fails the test: the earlier face keeps the pixel
            // The fill value is exactly what a face of depth 6 stores in this filler, so the first
            // draw meets equality at every pixel. The order of the two draws matters: depth 5 is
            // nearer and changes the frame, after which the untouched check could not hold.
            std::fill(view.z.begin(), view.z.end(), 6 << f.depth_fraction_bits);
            const ScreenPoint corner[3] = {pt(0, 0), pt(8, 0), pt(0, 8)};
            f.draw(view, maps, corner, 6, 0, H);
            for (uint32_t p : view.frame) ASSERT_EQ(p, UNTOUCHED);
            f.draw(view, maps, corner, 5, 0, H);
            EXPECT_NE(view.pixel(0, 0), UNTOUCHED);
        }
    }
}

TEST(GouraudTextureFiller, WhiteTextureShowsTheGouraudColourScaledBy255Over256) {
    const TextureMaps maps;
    const ScreenPoint p[3] = {pt(0, 0), pt(8, 0), pt(0, 8)};
    // The order is blue, green, red, depth. The three values sit near the top, in the middle and
    // at the bottom of the range, to show the rounding down: 254 * 255 >> 8 is 253 and 1 * 255 >>
    // 8 is 0.
    const VertexColorDepth c = {254, 128, 1, 4};
    const VertexColorDepth v[3] = {c, c, c};
    const TexCoord t[3] = {{3, 3}, {3, 3}, {3, 3}};
    View view;
    draw_model_6(view, maps, p, v, t);
    // Blue 254 -> 253, green 128 -> 127, red 1 -> 0; byte 3 carries no colour.
    EXPECT_EQ(view.pixel(2, 2) & 0xFFFFFF, 0x00007FFDu);
}

TEST(GouraudTextureFiller, InterpolatesColourAndSevenBitDepth) {
    const TextureMaps maps;
    // The left edge is vertical at x 0 and the other follows x = y, so row y covers x 0 to y - 1.
    // Row 2 therefore ends before x 2, and row 4, the bottom vertex row, stays empty.
    const ScreenPoint p[3] = {pt(0, 0), pt(4, 4), pt(0, 4)};
    // Depth grows only down the vertical edge, from 10 to 14: (14 - 10) * 128 / 4 gives the 128
    // per row expected below. Along the diagonal it stays 10.
    const VertexColorDepth v[3] = {{0, 0, 0, 10}, {255, 0, 0, 10}, {255, 0, 0, 14}};
    const TexCoord t[3] = {{0, 0}, {0, 0}, {0, 0}};
    View view;
    draw_model_6(view, maps, p, v, t);
    // Row 2: blue slope 255 * 256 / 4 = 16320, so both walkers hold 32640 (blue 127, 126
    // after the white texture). Depth: 1280 at the top, long edge +128 per row; the
    // span steps (1280 - 1536) / 2 = -128 from the long edge at x 0.
    EXPECT_EQ(view.pixel(0, 2) & 0xFF, 126u);
    EXPECT_EQ(view.pixel(1, 2) & 0xFF, 126u);
    EXPECT_FALSE(view.drawn(0, 0));  // both walkers start at x 0: row 0 is empty
    EXPECT_EQ(view.depth(0, 1), 1408);
    EXPECT_EQ(view.depth(0, 2), 1536);
    EXPECT_EQ(view.depth(1, 2), 1408);
    EXPECT_FALSE(view.drawn(2, 2));
    EXPECT_FALSE(view.drawn(0, 4));
}

TEST(GouraudTextureFiller, TextureCoordinatesPast511WrapIntoTheNextRow) {
    TextureMaps maps;
    // All other texels are black, so reading row 3, column 88 instead, as wrapping within the row
    // would do, gives 0 and fails.
    std::fill(maps.texture.begin(), maps.texture.end(), 0u);
    maps.texture[4 * 512 + 88] = 0x00FFFFFFu;  // row 3, column 600 is row 4, column 88
    const ScreenPoint p[3] = {pt(0, 0), pt(8, 0), pt(0, 8)};
    const VertexColorDepth c = {200, 200, 200, 1};
    const VertexColorDepth v[3] = {c, c, c};
    const TexCoord t[3] = {{600, 3}, {600, 3}, {600, 3}};
    View view;
    draw_model_6(view, maps, p, v, t);
    // 200 * 255 >> 8 = 199, which is C7 in each channel.
    EXPECT_EQ(view.pixel(1, 1) & 0xFFFFFF, 0x00C7C7C7u);
}

TEST(EnvironmentTextureFiller, WhiteTextureShowsTheEnvironmentScaledAndOpaque) {
    TextureMaps maps;
    // With a single lit texel, swapping m1 and m2 would read row 30, column 40 and give black.
    std::fill(maps.environment.begin(), maps.environment.end(), 0u);
    // Row from m2 = 40, column from m1 = 30; byte 3 of the texel is 0.
    maps.environment[40 * 512 + 30] = 0x00FE8001u;
    const ScreenPoint p[3] = {pt(0, 0), pt(8, 0), pt(0, 8)};
    const TexCoord t[3] = {{3, 3}, {3, 3}, {3, 3}};
    const MapPosition m[3] = {{30, 40}, {30, 40}, {30, 40}};
    const int16_t d[3] = {2, 2, 2};
    View view;
    draw_model_7(view, maps, p, t, m, d);
    // The channels FE, 80 and 01 come out as FD, 7F and 00. The top byte is FF although the
    // environment texel has 0 there, so it is not a product like the others.
    EXPECT_EQ(view.pixel(1, 1), 0xFFFD7F00u);
    EXPECT_EQ(view.depth(1, 1), 512);
}

TEST(EnvironmentTextureFiller, MapCoordinatesReach255Of256AndTexturesWrap) {
    TextureMaps maps;
    // The blue byte holds the column modulo 256. Since 512 is a multiple of 256, the row does not
    // affect it, and the pixel tells directly which column was read.
    for (int i = 0; i < MAP_TEXELS; ++i) maps.environment[i] = static_cast<uint32_t>(i) & 0xFF;
    std::fill(maps.texture.begin(), maps.texture.end(), 0u);
    maps.texture[4 * 512 + 88] = 0xFFFFFFFFu;
    // m1 runs 0 -> 256 over 8 rows: row 4 is column 32640 >> 8 = 127 (127 * 255 >> 8 = 126).
    const ScreenPoint p[3] = {pt(0, 0), pt(4, 0), pt(0, 8)};
    const TexCoord t[3] = {{600, 3}, {600, 3}, {600, 3}};
    // The end value 256 is scaled by 255, not 256: 256 * 255 / 8 = 8160 per row, hence 32640 at
    // row 4. A scale of 256 would reach column 128 and give 127 instead of 126.
    const MapPosition m[3] = {{0, 0}, {0, 0}, {256, 0}};
    const int16_t d[3] = {1, 1, 1};
    View view;
    draw_model_7(view, maps, p, t, m, d);
    EXPECT_EQ(view.pixel(0, 4), 0xFF00007Eu);
}

TEST(ModulatedFillers, FacesReachingFarOffTheViewWriteOnlyInsideIt) {
    TextureMaps maps;
    // Neighbouring bump values differ by 37 modulo 256, so the bump fillers see a slope instead of
    // a flat map.
    for (int i = 0; i < MAP_TEXELS; ++i) maps.bump[i] = static_cast<uint8_t>(i * 37);
    // Number of sentinel elements kept before and after the view in both buffers.
    constexpr int GUARD = 4096;
    // The first face is 65535 rows high and the third has a flat top 65535 pixels wide. Such
    // differences do not fit in 16 bits, so edge and slope arithmetic is tried at the limits of
    // the point type.
    const ScreenPoint faces[][3] = {
        {pt(-32768, -32768), pt(32767, 30), pt(10, 32767)},
        {pt(32767, -5), pt(-32768, 20), pt(0, 63)},
        {pt(-32768, 10), pt(32767, 10), pt(5, 50)},
    };
    // Serves as the per-vertex depths of three fillers and, through the colours below, of the
    // Gouraud one.
    const int16_t extremes[] = {-32768, 32767, 0};
    for (const auto& face : faces) {
        // Any vertex attributes: extreme depths, texture and map coordinates, colours.
        const TexCoord t[3] = {{-32768, 32767}, {32767, -32768}, {511, 512}};
        const MapPosition m[3] = {{-32768, 0}, {32767, 32767}, {510, 510}};
        const VertexColorDepth c[3] = {
            {254, 0, 254, extremes[0]}, {0, 254, 0, extremes[1]}, {127, 127, 127, extremes[2]}};
        std::vector<uint32_t> frame(W * H + 2 * GUARD, UNTOUCHED);
        std::vector<int32_t> z(W * H + 2 * GUARD, Z_CLEAR);
        // Pixel (0, 0) sits GUARD elements into the allocation, so an index slightly below zero or
        // past the end hits a sentinel instead of foreign memory. The vectors must not be resized
        // while these pointers are in use.
        uint32_t* f = frame.data() + GUARD;
        int32_t* zb = z.data() + GUARD;
        fill_bump_triangle(face, t, m, extremes, maps.environment.data(), maps.bump.data(),
                           RasterTarget{f, zb, W, 0, H});
        fill_bump_texture_triangle(face, t, m, extremes, t, maps.environment.data(), maps.bump.data(),
                                   maps.texture.data(), RasterTarget{f, zb, W, 0, H});
        fill_environment_texture_triangle(face, t, m, extremes, maps.environment.data(), maps.texture.data(),
                                          RasterTarget{f, zb, W, 0, H});
        fill_gouraud_texture_triangle(face, c, t, maps.texture.data(), RasterTarget{f, zb, W, 0, H});
        // Only the guards are checked, after all four fillers have drawn the face into the same
        // buffers. Index GUARD - 1 is the element just before pixel (0, 0), and GUARD + W * H the
        // one just after the last pixel.
        for (int i = 0; i < GUARD; ++i) {
            ASSERT_EQ(frame[i], UNTOUCHED);
            ASSERT_EQ(frame[GUARD + W * H + i], UNTOUCHED);
            ASSERT_EQ(z[i], Z_CLEAR);
            ASSERT_EQ(z[GUARD + W * H + i], Z_CLEAR);
        }
    }
}
