// Draw model 21: the opaque fur surface and its hair segments.
#include <gtest/gtest.h>

#include <algorithm>

#include "raster/float_fillers.h"
#include "raster_float_fixture.h"

namespace {

// Background of the views. A pixel counts as drawn when it differs from this, which works for
// hairs because their expected colours, such as 32 or 96, leave the upper bytes zero.
constexpr uint32_t WHITE = 0xFFFFFFFF;

// Layers like the generated ones where it matters: 4 and 5 empty, 6 holding 0 or 1.
std::vector<uint8_t> test_fur_layers(uint8_t full_value) {
    std::vector<uint8_t> layers(FUR_LAYERS_BYTES, 0);
    // full_value sets the hair colour: a segment is expected as 32 times its layer byte, so 3
    // gives 96 and 1 gives 32. A byte of 0 grows no segment.
    for (int layer = 0; layer < 4; ++layer)
        std::fill_n(layers.begin() + size_t(layer) * MAP_TEXELS, MAP_TEXELS, full_value);
    std::fill_n(layers.begin() + size_t(6) * MAP_TEXELS, MAP_TEXELS, uint8_t(1));
    return layers;
}

void draw_fur(const TestFace& f, const Quadrant& band, TestView& view, const std::vector<uint8_t>& layers,
              const LightShadingRecord* lights, bool plain = false) {
    (plain ? fill_fur_triangle_plain : fill_fur_triangle)(f.points, f.normals, f.depths, f.tex, band,
                                                          view.width, view.frame.data(), view.zbuffer.data(),
                                                          layers.data(), lights);
}

// A face covering the single pixel (x, y).
TestFace one_pixel(int x, int y, float z, Float3 normal) {
    // Legs of one pixel are enough because the right and bottom edges are not filled: (x + 1, y)
    // and (x, y + 1) stay out.
    return flat_face(x, y, x + 1, y, x, y + 1, z, normal);
}

TEST(Fur, SurfaceIsLitWithoutAmbientAndReplacesThePixel) {
    // Diffuse plus specular gives 100 + 50 = 150, 60 + 250 = 310 and 20 + 0 = 20; an ambient share
    // of 90 would lift the last to 110. The all-zero layers keep hairs off the surface.
    const auto lights = one_light({100, 60, 20}, {90, 90, 90}, {50, 250, 0});
    const auto layers = std::vector<uint8_t>(FUR_LAYERS_BYTES, 0);
    TestView view(16, 16, WHITE);
    draw_fur(flat_face(0, 0, 16, 0, 0, 16, 10.0f), view.whole(), view, layers, lights.data());
    EXPECT_EQ(150, channel(view.pixel(3, 3), 0));
    EXPECT_EQ(255, channel(view.pixel(3, 3), 1));  // 310 clamps
    EXPECT_EQ(20, channel(view.pixel(3, 3), 2));
    EXPECT_EQ(10.0f, view.depth(3, 3));
    EXPECT_EQ(WHITE, view.pixel(15, 15));
}

TEST(Fur, HairSegmentsFollowTheNormalAndSkipEmptyLayers) {
    const auto lights = starting_lights();
    const auto layers = test_fur_layers(3);
    TestView view(48, 8, WHITE);
    draw_fur(one_pixel(4, 4, 50.0f, {1, 0, 0}), view.whole(), view, layers, lights.data());
    // Segments at 4, 8, 12, 16 (layers 0..3) and 28 (layer 6); layers 4 and 5 grow none.
    for (int x = 5; x < 48; ++x) {
        // With the normal along x each segment lies 4 pixels further, so layer L lands at offset 4
        // * (L + 1). Quotients 5 and 6 are therefore the empty layers 4 and 5, and 28 is layer 6,
        // the last one filled.
        const int offset = x - 4;
        const bool hair = offset % 4 == 0 && offset / 4 != 5 && offset / 4 != 6 && offset <= 28;
        const uint32_t colour = offset == 28 ? 32u : 96u;
        EXPECT_EQ(hair ? colour : WHITE, view.pixel(x, 4)) << x;
        // The normal has no z part, so each hair keeps the surface's depth of 50.
        EXPECT_EQ(hair ? 50.0f : TEST_Z_CLEAR, view.depth(x, 4)) << x;
    }
}

TEST(Fur, HairDepthFollowsTheNormalAndOnlyNearerHairsWin) {
    const auto lights = starting_lights();
    const auto layers = test_fur_layers(1);
    TestView view(40, 40, WHITE);
    // n = (0.6, 0, -0.8): segment k at x + round(2.4 k), depth 50 - 3.2 k.
    draw_fur(one_pixel(4, 10, 50.0f, {0.6f, 0.0f, -0.8f}), view.whole(), view, layers, lights.data());
    // One segment is 4 times the normal: 4 * 0.6 = 2.4 columns and 4 * -0.8 = -3.2 in depth, so
    // the hair comes nearer with each segment.
    EXPECT_NEAR(50.0f - 3.2f, view.depth(6, 10), 1e-3f);   // round(2.4) = 2
    EXPECT_NEAR(50.0f - 6.4f, view.depth(9, 10), 1e-3f);   // round(4.8) = 5
    EXPECT_NEAR(50.0f - 9.6f, view.depth(11, 10), 1e-3f);  // round(7.2) = 7
    // A hair behind an existing surface is not drawn.
    TestView covered(40, 40, WHITE);
    // Depth 1 lies in front of the hairs at 50. The face's own pixel must stay open, because a
    // hidden surface grows no hairs and the loop below would then prove nothing.
    for (float& z : covered.zbuffer) z = 1.0f;
    covered.depth(4, 20) = TEST_Z_CLEAR;
    draw_fur(one_pixel(4, 20, 50.0f, {0.0f, 1.0f, 0.0f}), covered.whole(), covered, layers, lights.data());
    for (int y = 21; y < 40; ++y) EXPECT_EQ(WHITE, covered.pixel(4, y)) << y;
    EXPECT_NE(WHITE, covered.pixel(4, 20));
}

TEST(Fur, WithoutLayerBlockOnlyTheSurfaceIsDrawn) {
    const auto lights = starting_lights();
    TestView view(40, 16, WHITE);
    const TestFace f = one_pixel(4, 4, 50.0f, {1, 0, 0});
    // Called directly because draw_fur takes a vector, while this case needs a null layer pointer.
    fill_fur_triangle(f.points, f.normals, f.depths, f.tex, view.whole(), 40, view.frame.data(),
                      view.zbuffer.data(), nullptr, lights.data());
    EXPECT_NE(WHITE, view.pixel(4, 4));
    EXPECT_EQ(size_t(1), size_t(std::count_if(view.frame.begin(), view.frame.end(),
                                              [](uint32_t p) { return p != WHITE; })));
}

TEST(Fur, HiddenSurfacePixelGrowsNoHair) {
    const auto lights = starting_lights();
    const auto layers = test_fur_layers(1);
    TestView view(40, 16, WHITE);
    // Only the root is covered. The pixels where hairs would land are still clear, so a hair
    // tested by its own depth alone would show up.
    view.depth(4, 4) = 5.0f;
    draw_fur(one_pixel(4, 4, 50.0f, {1, 0, 0}), view.whole(), view, layers, lights.data());
    for (uint32_t p : view.frame) EXPECT_EQ(WHITE, p);
}

TEST(Fur, HairsStayInsideTheBandShrunkByTwoPixels) {
    const auto lights = starting_lights();
    const auto layers = test_fur_layers(1);
    // Quadrant 0 of a 48 x 64 view: rows [0, 32), columns [0, 24); hairs need 2 < hx <= 22.
    TestView view(48, 64, WHITE);
    const Quadrant q0 = view_quadrant(0, 48, 64);
    draw_fur(one_pixel(14, 10, 50.0f, {1, 0, 0}), q0, view, layers, lights.data());
    // From column 14 the hairs would land on 18, 22 and 26: 22 = 24 - 2 is still allowed, 26 is
    // not.
    EXPECT_EQ(32u, view.pixel(18, 10));
    EXPECT_EQ(32u, view.pixel(22, 10));
    for (int x = 23; x < 48; ++x) EXPECT_EQ(WHITE, view.pixel(x, 10)) << x;
    // Pointing up from row 5: 5 - 4 = 1 is not above ymin + 2.
    draw_fur(one_pixel(8, 5, 50.0f, {0, -1, 0}), q0, view, layers, lights.data());
    for (int y = 0; y < 5; ++y) EXPECT_EQ(WHITE, view.pixel(8, y)) << y;
    // The surface itself is drawn up to the band edge.
    draw_fur(one_pixel(23, 31, 50.0f, {1, 0, 0}), q0, view, layers, lights.data());
    // Column 23 and row 31 are the last of the band, inside the margin that stops hairs.
    EXPECT_NE(WHITE, view.pixel(23, 31));
}

TEST(Fur, RandomFacesWriteOnlyTheirQuadrantAndTwinsAgree) {
    const auto lights = starting_lights();
    std::vector<uint8_t> layers(FUR_LAYERS_BYTES);
    std::mt19937 random(4);
    for (uint8_t& b : layers) b = uint8_t(random() % 3);
    const auto faces = random_faces(50, 40, 36, 21);
    for (int k = 0; k < 4; ++k) {
        const Quadrant q = view_quadrant(k, 40, 36);
        TestView sse(40, 36, WHITE), plain(40, 36, WHITE);
        for (const TestFace& f : faces) {
            draw_fur(f, q, sse, layers, lights.data(), false);
            draw_fur(f, q, plain, layers, lights.data(), true);
        }
        EXPECT_EQ(sse.frame, plain.frame) << k;
        int drawn = 0;
        for (int y = 0; y < 36; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool inside = y >= q.ymin && y < q.ymax && x >= q.xmin && x < q.xmax;
                if (!inside) {
                    EXPECT_EQ(WHITE, sse.pixel(x, y)) << k << ": " << x << "," << y;
                }
                drawn += sse.pixel(x, y) != WHITE;
            }
        // Guards against an empty pass: two blank frames would also agree and stay inside the
        // quadrant.
        EXPECT_GT(drawn, 50) << k;
    }
}

TEST(Fur, TextureCoordinatesPickRowByUAndColumnByV) {
    const auto lights = starting_lights();
    std::vector<uint8_t> layers(FUR_LAYERS_BYTES, 0);
    // Layer 0 shows at offset 4, so this one texel colours pixel (8, 4) with 2 * 32 = 64. The
    // swapped coordinates read row 7, column 100, which is 0.
    layers[100 * 512 + 7] = 2;  // layer 0, row u = 100, column v = 7
    TestFace f = one_pixel(4, 4, 50.0f, {1, 0, 0});
    for (TexCoord& t : f.tex) t = TexCoord{100, 7};
    TestView view(16, 16, WHITE);
    draw_fur(f, view.whole(), view, layers, lights.data());
    EXPECT_EQ(64u, view.pixel(8, 4));
    for (TexCoord& t : f.tex) t = TexCoord{7, 100};
    TestView swapped(16, 16, WHITE);
    draw_fur(f, swapped.whole(), swapped, layers, lights.data());
    EXPECT_EQ(WHITE, swapped.pixel(8, 4));
    // Far past the map the index is held inside the layer block.
    for (TexCoord& t : f.tex) t = TexCoord{32000, 32000};
    // Not held, the index would be 32000 * 512 + 32000 = 16416000, against 262144 texels in a
    // layer.
    TestView far_coords(16, 16, WHITE);
    draw_fur(f, far_coords.whole(), far_coords, layers, lights.data());
    EXPECT_NE(WHITE, far_coords.pixel(4, 4));
}

}  // namespace
