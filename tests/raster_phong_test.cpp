// Draw models 15 and 16, and the properties the whole lit family shares: the four-lane
// form equals the plain twin bit for bit, and splitting a view into quadrants never
// changes a pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "raster/float_fillers.h"
#include "raster/pixel_group.h"
#include "raster/pixel_lighting.h"
#include "raster_float_fixture.h"

namespace {

// Fillers take different parameter lists, so each is wrapped in a closure of one shape and a
// single test loop can run them in either form. The name appears in failure messages.
struct Member {
    const char* name;
    // Draws one face into the view (four-lane form, or the plain twin).
    std::function<void(const TestFace&, const Quadrant&, TestView&, bool plain)> draw;
};

// The closures capture the raw pointers map and lights by value, not the containers behind them.
// The texture and the light array must therefore outlive the returned list and must not be
// reallocated while it is in use.
std::vector<Member> blending_and_opaque_members(const std::vector<uint32_t>& texture,
                                                const std::array<LightShadingRecord, 3>& l) {
    const uint32_t* map = texture.data();
    const LightShadingRecord* lights = l.data();
    return {
        {"phong",
         [=](const TestFace& f, const Quadrant& b, TestView& v, bool plain) {
             (plain ? fill_phong_triangle_plain : fill_phong_triangle)(
                 f.points, f.normals, f.depths, b, v.width, v.frame.data(), v.zbuffer.data(), v.aux.data(),
                 PHONG_SURFACE_COLOR, lights);
         }},
        {"phong bilinear",
         [=](const TestFace& f, const Quadrant& b, TestView& v, bool plain) {
             (plain ? fill_phong_bilinear_triangle_plain : fill_phong_bilinear_triangle)(
                 f.points, f.normals, f.depths, f.tex, b, v.width, v.frame.data(), v.zbuffer.data(), map,
                 lights);
         }},
        {"glass",
         [=](const TestFace& f, const Quadrant& b, TestView& v, bool plain) {
             (plain ? fill_glass_triangle_plain : fill_glass_triangle)(
                 f.points, f.normals, f.depths, b, v.width, v.frame.data(), v.zbuffer.data(), lights, 1);
         }},
        {"glass texture",
         [=](const TestFace& f, const Quadrant& b, TestView& v, bool plain) {
             (plain ? fill_glass_texture_triangle_plain : fill_glass_texture_triangle)(
                 f.points, f.normals, f.depths, f.tex, b, v.width, v.frame.data(), v.zbuffer.data(), map,
                 lights, 1);
         }},
        {"weighted",
         [=](const TestFace& f, const Quadrant& b, TestView& v, bool plain) {
             (plain ? fill_weighted_triangle_plain : fill_weighted_triangle)(
                 f.points, f.normals, f.depths, f.tex, b, v.width, v.frame.data(), v.zbuffer.data(), map,
                 lights, 1);
         }},
    };
}

// A view whose depth buffer holds depths the blending members can match against: the
// first face's depths give "front" pixels, the rest stay cleared.
TestView prepared_view(int w, int h, const std::vector<TestFace>& faces) {
    TestView view(w, h);
    // Seeds every seventh pixel. As 7 % 3 is 1, successive seeds step through the three vertex
    // depths: index 0 takes depth 0, index 7 depth 1, index 14 depth 2, index 21 depth 0 again.
    // The list of faces must not be empty.
    for (size_t i = 0; i < view.zbuffer.size(); i += 7) view.zbuffer[i] = faces[0].depths[i % 3];
    return view;
}

// Both views start from the same seeded depths and get the faces in the same order. That matters
// because what a face may draw depends on the depths left by the faces before it.
TEST(PhongFamily, FourLaneFormEqualsPlainTwinBitForBit) {
    const auto texture = random_texture(7);
    const auto lights = starting_lights();
    // The width 53 is not a multiple of four, so a full row cannot be divided evenly into groups
    // of four pixels.
    const auto faces = random_faces(60, 53, 41, 11);
    for (const Member& member : blending_and_opaque_members(texture, lights)) {
        TestView sse = prepared_view(53, 41, faces), plain = prepared_view(53, 41, faces);
        for (const TestFace& f : faces) {
            member.draw(f, sse.whole(), sse, false);
            member.draw(f, plain.whole(), plain, true);
        }
        // Two frames that nothing was drawn into would also compare equal, so a minimum of
        // coloured pixels is required before the comparison means anything.
        EXPECT_GT(std::count_if(sse.frame.begin(), sse.frame.end(), [](uint32_t p) { return p != 0; }), 300)
            << member.name;
        EXPECT_EQ(sse.frame, plain.frame) << member.name;
        // Compares the bytes of the depths, not their values: 0.0f and -0.0f count as different
        // here, though == would call them equal.
        EXPECT_EQ(0,
                  std::memcmp(sse.zbuffer.data(), plain.zbuffer.data(), sse.zbuffer.size() * sizeof(float)))
            << member.name;
    }
}

TEST(PhongFamily, FourQuadrantsDrawTheSamePixelsAsOneWholeView) {
    const auto texture = random_texture(3);
    const auto lights = starting_lights();
    // Not const, as one more face is appended. Its corners are (2, 2), (2, 120) and (160, 2), and
    // its slanted edge is still near y = 84 at x = 50, so it covers the whole lower right quadrant
    // of the 50 x 38 view.
    auto faces = random_faces(60, 50, 38, 5);
    // A face that crosses quadrant 3 with no vertex inside its rows or columns.
    faces.push_back(flat_face(2, 2, 2, 120, 160, 2, 40.0f, {0.2f, 0.1f, -1.0f}));
    for (const Member& member : blending_and_opaque_members(texture, lights)) {
        TestView whole = prepared_view(50, 38, faces), split = prepared_view(50, 38, faces);
        for (const TestFace& f : faces) member.draw(f, whole.whole(), whole, false);
        // The quadrant is the outer loop, so the faces are drawn in full for one quadrant before
        // the next begins. Quadrants do not overlap, so a given pixel still meets the faces in the
        // same order as in the whole view.
        for (int k = 0; k < 4; ++k)
            for (const TestFace& f : faces)
                member.draw(f, view_quadrant(k, split.width, split.height), split, false);
        EXPECT_EQ(whole.frame, split.frame) << member.name;
    }
}

// Bounds are half-open, so neighbours share a number without sharing a pixel. For 51 x 25 the
// halves round down to 25 and 12, and the odd column and row go to the right and bottom quadrants.
// Index 100 yields the whole view.
TEST(PhongFamily, QuadrantsSplitAtHalfWidthAndHeight) {
    auto rows_columns = [](const Quadrant& q) { return std::array<int, 4>{q.ymin, q.ymax, q.xmin, q.xmax}; };
    const std::array<std::array<int, 4>, 5> expected = {
        {{0, 12, 0, 25}, {0, 12, 25, 51}, {12, 25, 0, 25}, {12, 25, 25, 51}, {0, 25, 0, 51}}};
    const int k[5] = {0, 1, 2, 3, 100};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(expected[i], rows_columns(view_quadrant(k[i], 51, 25)));
}

TEST(PhongFamily, CoversTopRowAndLeftColumnButNeverTheRightOrBottomEnd) {
    const auto lights = starting_lights();
    TestView view(16, 16);
    // A right triangle with corners (2, 2), (10, 2) and (2, 10), all at depth 50.
    const TestFace f = flat_face(2, 2, 10, 2, 2, 10, 50.0f);
    fill_phong_triangle(f.points, f.normals, f.depths, view.whole(), view.width, view.frame.data(),
                        view.zbuffer.data(), view.aux.data(), PHONG_SURFACE_COLOR, lights.data());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // Each row is one pixel shorter than the row above: row 2 covers columns 2 to 9, row 9
            // just column 2, and row 10 nothing.
            const bool inside = y >= 2 && y < 10 && x >= 2 && x < 10 - (y - 2);
            // Coverage is read from the depth buffer, so a covered pixel would count even if its
            // lit colour were black. The exact comparison works because the three vertices share
            // one depth.
            EXPECT_EQ(inside, view.depth(x, y) == 50.0f) << x << "," << y;
        }
}

// One light towards the viewer, a face towards the viewer: d is 1 within the rsqrt error.
TEST(Phong, LightsTheSurfaceColourPerChannel) {
    // The first triple is scaled by the cosine d, the second is added as it stands, and the third
    // is scaled by the power term.
    const auto lights = one_light({100, 100, 100}, {50, 50, 50}, {100, 100, 100});
    TestView view(8, 8);
    const TestFace f = flat_face(0, 0, 8, 0, 0, 8, 20.0f);
    fill_phong_triangle(f.points, f.normals, f.depths, view.whole(), 8, view.frame.data(),
                        view.zbuffer.data(), view.aux.data(), PHONG_SURFACE_COLOR, lights.data());
    // (100 + 50 + 100) * 51 = 12750 -> 49; * 170 = 42500 -> 166.
    EXPECT_EQ(49, channel(view.pixel(1, 1), 0));
    // Channels 0 and 1 share the surface factor 51 and so must agree. Dropping the low 8 bits
    // truncates: 12750 / 256 is 49.8 and gives 49.
    EXPECT_EQ(49, channel(view.pixel(1, 1), 1));
    EXPECT_EQ(166, channel(view.pixel(1, 1), 2));
}

// The light sum is 200 + 100 + 255 = 555. On channel 2 the product is 94350, which is held at
// 65535 and so gives 255; without the limit, the low byte of 94350 >> 8 would be 112.
TEST(Phong, ChannelsSaturateAt65535) {
    const auto lights = one_light({200, 200, 200}, {100, 100, 100}, {255, 255, 255});
    TestView view(8, 8);
    const TestFace f = flat_face(0, 0, 8, 0, 0, 8, 20.0f);
    fill_phong_triangle(f.points, f.normals, f.depths, view.whole(), 8, view.frame.data(),
                        view.zbuffer.data(), view.aux.data(), PHONG_SURFACE_COLOR, lights.data());
    EXPECT_EQ(110, channel(view.pixel(2, 2), 0));  // 555 * 51 = 28305
    EXPECT_EQ(255, channel(view.pixel(2, 2), 2));  // 555 * 170 > 65535
}

TEST(Phong, AuxiliaryDepthOfTheSameSurfaceTurnsThePowerTermIntoTheCosine) {
    // Same lights as in LightsTheSurfaceColourPerChannel, so the drop in brightness comes from the
    // auxiliary depth alone.
    const auto lights = one_light({100, 100, 100}, {50, 50, 50}, {100, 100, 100});
    TestView view(8, 8);
    std::fill(view.aux.begin(), view.aux.end(), 21.0f);  // within 1.1 of 20
    const TestFace f = flat_face(0, 0, 8, 0, 0, 8, 20.0f);
    fill_phong_triangle(f.points, f.normals, f.depths, view.whole(), 8, view.frame.data(),
                        view.zbuffer.data(), view.aux.data(), PHONG_SURFACE_COLOR, lights.data());
    // The third term adds the bare cosine, 1, in place of 100 times the power term, so the sum
    // falls from 250 to 100 + 50 + 1 = 151.
    EXPECT_EQ(30, channel(view.pixel(1, 1), 0));   // 151 * 51 = 7701
    EXPECT_EQ(100, channel(view.pixel(1, 1), 2));  // 151 * 170 = 25670
}

TEST(Phong, MissingAuxiliaryBufferReadsAsCleared) {
    const auto lights = starting_lights();
    const auto faces = random_faces(20, 24, 20, 13);
    // The two views get the same faces in the same order and differ just in the auxiliary
    // argument: a buffer as the view built it, or null.
    TestView with(24, 20), without(24, 20);
    for (const TestFace& f : faces) {
        fill_phong_triangle(f.points, f.normals, f.depths, with.whole(), 24, with.frame.data(),
                            with.zbuffer.data(), with.aux.data(), PHONG_SURFACE_COLOR, lights.data());
        fill_phong_triangle(f.points, f.normals, f.depths, without.whole(), 24, without.frame.data(),
                            without.zbuffer.data(), nullptr, PHONG_SURFACE_COLOR, lights.data());
    }
    EXPECT_EQ(with.frame, without.frame);
}

TEST(Phong, LightBehindTheSurfaceStillGivesPowerTermButBilinearPhongGivesNothing) {
    const auto lights = one_light({100, 100, 100}, {50, 50, 50}, {100, 100, 100}, {0, 0, 1});
    // With a white map, a black result must come from the light and not from the texel.
    const auto white = uniform_texture(0x00FFFFFF);
    TestView phong(8, 8), bilinear(8, 8);
    const TestFace f = flat_face(0, 0, 8, 0, 0, 8, 20.0f);
    fill_phong_triangle(f.points, f.normals, f.depths, phong.whole(), 8, phong.frame.data(),
                        phong.zbuffer.data(), phong.aux.data(), PHONG_SURFACE_COLOR, lights.data());
    fill_phong_bilinear_triangle(f.points, f.normals, f.depths, f.tex, bilinear.whole(), 8,
                                 bilinear.frame.data(), bilinear.zbuffer.data(), white.data(), lights.data());
    // d = -1: (-100 + 50 + 1 * 100) * 51 = 2550 -> 9; * 170 = 8500 -> 33.
    EXPECT_EQ(9, channel(phong.pixel(3, 3), 0));
    EXPECT_EQ(33, channel(phong.pixel(3, 3), 2));
    // Byte 3 is masked off, as the claim concerns the three colour channels.
    EXPECT_EQ(0u, bilinear.pixel(3, 3) & 0x00FFFFFF);
    // The depth was written, so the face was drawn in black rather than skipped.
    EXPECT_EQ(20.0f, bilinear.depth(3, 3));
}

TEST(Phong, NearerFaceKeepsThePixelAndEqualDepthDoesNotReplace) {
    // The light sums are far apart, 20 against 250, so an overwrite by either later face would
    // show in the colour.
    const auto dim = one_light({10, 10, 10}, {10, 10, 10}, {0, 0, 0});
    const auto bright = one_light({200, 200, 200}, {50, 50, 50}, {0, 0, 0});
    TestView view(8, 8);
    const TestFace near_face = flat_face(0, 0, 8, 0, 0, 8, 20.0f);
    const TestFace far_face = flat_face(0, 0, 8, 0, 0, 8, 30.0f);
    fill_phong_triangle(near_face.points, near_face.normals, near_face.depths, view.whole(), 8,
                        view.frame.data(), view.zbuffer.data(), view.aux.data(), PHONG_SURFACE_COLOR,
                        dim.data());
    const uint32_t before = view.pixel(1, 1);
    // The farther face tests rejection at depth 30 against 20. Drawing near_face again repeats the
    // very same interpolation, so its depths tie exactly, and a tie must keep the old pixel.
    for (const TestFace* f : {&far_face, &near_face})
        fill_phong_triangle(f->points, f->normals, f->depths, view.whole(), 8, view.frame.data(),
                            view.zbuffer.data(), view.aux.data(), PHONG_SURFACE_COLOR, bright.data());
    EXPECT_EQ(before, view.pixel(1, 1));
    EXPECT_EQ(20.0f, view.depth(1, 1));
}

TEST(BilinearPhong, MixesTheFourTexelsAndModulatesTheLight) {
    const auto lights = one_light({255, 255, 255}, {0, 0, 0}, {0, 0, 0});
    // The other texels are black, so any weight that leaked to a neighbour would darken the
    // result.
    std::vector<uint32_t> map = uniform_texture(0);
    // Every vertex has texture coordinate (100, 100): all weight on texel (row 100, column 100).
    map[100 * 512 + 100] = 0x00804020;
    TestView view(8, 8);
    const TestFace f = flat_face(0, 0, 8, 0, 0, 8, 20.0f);
    fill_phong_bilinear_triangle(f.points, f.normals, f.depths, f.tex, view.whole(), 8, view.frame.data(),
                                 view.zbuffer.data(), map.data(), lights.data());
    // acc = 255: round(255 * texel) >> 8.
    EXPECT_EQ(0x1F, channel(view.pixel(1, 1), 0));  // 255 * 32 = 8160 -> 31
    EXPECT_EQ(0x3F, channel(view.pixel(1, 1), 1));  // 255 * 64 -> 63
    EXPECT_EQ(0x7F, channel(view.pixel(1, 1), 2));  // 255 * 128 -> 127
}

// The fetch of pixel groups at texture coordinate (u, v): channels of four pixels at once
// and of one.
std::array<float, 3> fetch(const std::vector<uint32_t>& map, float u, float v) {
    // The four lanes get the same coordinate, so any one of them can stand for the group; the
    // comparison below reads the last.
    GroupAttributes<Sse4> four{};
    four.u = lanes_splat<Sse4>(u);
    four.v = lanes_splat<Sse4>(v);
    Sse4 texel4[3];
    group_bilinear_texel(four, map.data(), texel4);
    // Positional initialisation: u and v must stay the fifth and sixth members of GroupAttributes,
    // or these values land in other fields without a compile error.
    GroupAttributes<float> one{0, 0, 0, 0, u, v};
    float texel1[3];
    group_bilinear_texel(one, map.data(), texel1);
    // Exact equality is intended: the one-pixel and four-pixel forms must agree to the bit
    // pattern's value, not merely closely.
    for (int k = 0; k < 3; ++k) EXPECT_EQ(texel1[k], lanes_get<3>(texel4[k]));
    return {texel1[0], texel1[1], texel1[2]};
}

TEST(BilinearFetch, WeightsTheFourNeighboursAndStopsAt510) {
    std::vector<uint32_t> map = uniform_texture(0);
    // The map is indexed as row * 512 + column, with u choosing the column and v the row. At
    // (200.25, 300.5) the columns weigh 0.75 and 0.25 and the two rows 0.5 each.
    map[300 * 512 + 200] = 100;
    map[300 * 512 + 201] = 200;
    map[301 * 512 + 200] = 40;
    map[301 * 512 + 201] = 0;
    // (100 * 0.75 + 200 * 0.25) * 0.5 + 40 * 0.75 * 0.5 = 62.5 + 15
    EXPECT_FLOAT_EQ(77.5f, fetch(map, 200.25f, 300.5f)[0]);

    map[300 * 512 + 510] = 0x00010203;
    // Column 511 is white, so any weight on it would show. The expected {3, 2, 1} means that u =
    // 511.5 is read as exactly column 510.
    map[300 * 512 + 511] = 0x00FFFFFF;
    EXPECT_EQ((std::array<float, 3>{3, 2, 1}), fetch(map, 511.5f, 300.0f));
    // Below the map the fetch stays at row and column 0.
    map[0] = 0x00000009;
    // The neighbours of texel 0 are black, so exactly 9 requires its full weight: negative
    // coordinates must not leave a negative or partial fraction.
    EXPECT_EQ(9.0f, fetch(map, -3.0f, -0.5f)[0]);
}

TEST(RenormalizedNormal, IsUnitWithinTheEstimateErrorAndZeroStaysZero) {
    for (float len : {1e-3f, 0.25f, 1.0f, 3.0f, 1e4f}) {
        // (0.6, 0, -0.8) has length 1, so len is the length of the input, tried from 0.001 to
        // 10000.
        const Sse4 n = unit_normal(lanes_set<Sse4>(0.6f * len, 0.0f, -0.8f * len, 0.0f));
        const float x = lanes_get<0>(n), z = lanes_get<2>(n);
        EXPECT_NEAR(1.0f, std::sqrt(x * x + z * z), 1.5f / 4096) << len;
    }
    const Sse4 zero = unit_normal(lanes_splat<Sse4>(0.0f));
    // A reciprocal square root of zero is infinite, and zero times infinity is NaN, which would
    // fail this comparison. The zero vector thus needs its own handling in unit_normal.
    EXPECT_EQ(0.0f, lanes_get<0>(zero));
    EXPECT_EQ(0.0f, lanes_get<2>(zero));
}

}  // namespace

namespace {

// The forms the frame uses, with the lights spread over the lanes once for many faces, draw
// what the per-face forms draw.
TEST(PhongFamily, SpreadLightsFormsEqualThePerFaceForms) {
    const auto lights = starting_lights();
    // Loaded once ahead of the loops and reused for every face in both passes, so this also
    // requires that the fillers give right results from a shared, unchanged set.
    const GroupLights<Sse4> spread = load_group_lights<Sse4>(lights.data());
    const auto texture = random_texture(5);
    const auto faces = random_faces(40, 37, 29, 9);
    for (bool textured : {false, true}) {
        // Declared inside the loop, so the textured pass starts with new buffers and not with
        // depths left by the plain one.
        TestView a(37, 29), b(37, 29);
        for (const TestFace& f : faces) {
            if (textured) {
                fill_phong_bilinear_triangle(f.points, f.normals, f.depths, f.tex, a.whole(), a.width,
                                             a.frame.data(), a.zbuffer.data(), texture.data(), lights.data());
                fill_phong_bilinear_triangle_spread(f.points, f.normals, f.depths, f.tex, b.whole(), b.width,
                                                    b.frame.data(), b.zbuffer.data(), texture.data(), spread);
            } else {
                fill_phong_triangle(f.points, f.normals, f.depths, a.whole(), a.width, a.frame.data(),
                                    a.zbuffer.data(), nullptr, PHONG_SURFACE_COLOR, lights.data());
                fill_phong_triangle_spread(f.points, f.normals, f.depths, b.whole(), b.width, b.frame.data(),
                                           b.zbuffer.data(), nullptr, PHONG_SURFACE_COLOR, spread);
            }
        }
        // Guards against a pass in which neither form drew much: 200 of the 37 x 29 = 1073 pixels
        // must be exceeded.
        EXPECT_GT(std::count_if(a.frame.begin(), a.frame.end(), [](uint32_t p) { return p != 0; }), 200);
        EXPECT_EQ(a.frame, b.frame) << textured;
        EXPECT_EQ(0, std::memcmp(a.zbuffer.data(), b.zbuffer.data(), a.zbuffer.size() * sizeof(float)));
    }
}

}  // namespace
