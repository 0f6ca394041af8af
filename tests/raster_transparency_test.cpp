// Draw model 19: the four-nearest pre-pass and the weighted-transparency filler.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "raster/float_fillers.h"
#include "raster/pixel_lighting.h"
#include "raster_float_fixture.h"
#include "render/depth_prepass.h"

namespace {

// Each pixel owns four consecutive depths, row by row: pixel (2, 2) of a view 8 wide starts at
// float 4 * 18 = 72.
const float* slots_at(const TestView& view, int x, int y) {
    return view.zbuffer.data() + 4 * (size_t(y) * view.width + x);
}

TEST(Nearest4Prepass, SixSurfacesLeaveTheFourNearestInOrder) {
    TestView view(8, 8);
    // The depths come unsorted, so the insertion must both shift slots and drop the farthest: 5 is
    // stored first and pushed out later, 6 never enters.
    for (float z : {5.0f, 1.0f, 4.0f, 2.0f, 6.0f, 3.0f})
        nearest4_triangle(flat_face(0, 0, 8, 0, 0, 8, z).points, flat_face(0, 0, 8, 0, 0, 8, z).depths, 8, 8,
                          view.zbuffer.data());
    const float* s = slots_at(view, 2, 2);
    EXPECT_EQ((std::array<float, 4>{1, 2, 3, 4}), (std::array<float, 4>{s[0], s[1], s[2], s[3]}));
    // The long edge runs from (8, 0) to (0, 8), so (7, 7) is outside the face.
    const float* untouched = slots_at(view, 7, 7);
    EXPECT_EQ(TEST_Z_CLEAR, untouched[0]);
    EXPECT_EQ(TEST_Z_CLEAR, slots_at(view, 3, 0)[0]);  // row 0 is never drawn
}

// The one-compare insertion against the slot-by-slot scan: every insert position, ties
// (a depth equal to a slot goes after it), negative zero, NaN on either side and unsorted
// slots, compared by bits.
TEST(Nearest4Prepass, VectorInsertMatchesThePlainScanBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::array<float, 4> stored[] = {
        {1, 2, 3, 4}, {1, 1, 4, 4},     {0.0f, 2, 6000.1f, 6000.1f},         {-0.0f, 0.0f, 5, 9},
        {5, 1, 7, 2}, {nan, 3, nan, 8}, {6000.1f, 6000.1f, 6000.1f, 6000.1f}};
    const float depths[] = {0.5f, 1, 2, 2.5f, 3, 4, 4.5f, -0.0f, 0.0f, nan, 6000.1f, -7};
    for (const auto& start : stored)
        for (float z : depths) {
            // Both forms start from their own copy of the same slots, because the insertion
            // changes them in place.
            std::array<float, 4> vector_form = start, plain_form = start;
            insert_nearest4(vector_form.data(), z);
            insert_nearest4_plain(plain_form.data(), z);
            // Float equality would not do: it treats -0.0 and 0.0 as equal and NaN as different
            // from itself.
            EXPECT_EQ(0, std::memcmp(vector_form.data(), plain_form.data(), sizeof(vector_form)))
                << "z " << z << " into " << start[0] << " " << start[1] << " " << start[2] << " " << start[3];
        }
}

// The pass four pixels at a time against the pixel-by-pixel walk with the plain scan: random
// faces over several layers, flat faces whose depths tie with each other, a face of NaN and
// one of negative zero depth, over the whole view and over a band whose odd columns leave
// groups of one to three pixels at both ends; compared by bits.
TEST(Nearest4Prepass, FourPixelWalkMatchesThePlainWalkBitForBit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto faces = random_faces(80, 37, 29, 21);
    for (float z : {50.0f, 50.0f, 120.0f, 50.0f, nan, -0.0f, 0.0f, 120.0f})
        faces.push_back(flat_face(-3, 1, 40, 5, 9, 30, z));
    for (const Quadrant band : {Quadrant{0, 29, 0, 37}, Quadrant{3, 22, 5, 30}}) {
        TestView grouped(37, 29), plain(37, 29);
        for (const TestFace& f : faces) {
            nearest4_triangle_in(f.points, f.depths, 37, band, grouped.zbuffer.data());
            nearest4_triangle_plain(f.points, f.depths, 37, band, plain.zbuffer.data());
        }
        EXPECT_GT(
            std::count_if(plain.zbuffer.begin() + 3, plain.zbuffer.end(), [](float z) { return z < 6000; }),
            300);
        EXPECT_EQ(0, std::memcmp(grouped.zbuffer.data(), plain.zbuffer.data(),
                                 grouped.zbuffer.size() * sizeof(float)))
            << "band " << band.xmin << ".." << band.xmax;
    }
}

// The form the frame uses, with the lights spread over the lanes once for all faces, against
// the plain twin: random faces over the pre-pass's own four depths, each face standing for
// one or three copies.
TEST(Weighted, SpreadLightsFormEqualsThePlainTwin) {
    const auto lights = starting_lights();
    const GroupLights<Sse4> spread = load_group_lights<Sse4>(lights.data());
    const auto texture = random_texture(6);
    const auto faces = random_faces(50, 39, 27, 13);
    for (uint32_t copies : {1u, 3u}) {
        TestView sse(39, 27), plain(39, 27);
        for (const TestFace& f : faces) {
            nearest4_triangle(f.points, f.depths, 39, 27, sse.zbuffer.data());
            nearest4_triangle(f.points, f.depths, 39, 27, plain.zbuffer.data());
        }
        for (const TestFace& f : faces) {
            fill_weighted_triangle_spread(f.points, f.normals, f.depths, f.tex, sse.whole(), 39,
                                          sse.frame.data(), sse.zbuffer.data(), texture.data(), spread,
                                          copies);
            fill_weighted_triangle_plain(f.points, f.normals, f.depths, f.tex, plain.whole(), 39,
                                         plain.frame.data(), plain.zbuffer.data(), texture.data(),
                                         lights.data(), copies);
        }
        EXPECT_EQ(plain.frame, sse.frame) << copies;
        EXPECT_GT(std::count_if(sse.frame.begin(), sse.frame.end(), [](uint32_t p) { return p != 0; }), 300);
    }
}

// One pixel at (3, 2) drawn over stored depths, frame black, white texture.
uint32_t weighted_pixel(std::array<float, 4> stored, float z) {
    const auto lights = one_light({100, 100, 100}, {50, 50, 50}, {60, 60, 60});
    const auto white = uniform_texture(0x00FFFFFF);
    TestView view(8, 8);
    // The slots are set by hand instead of by the pre-pass, so a case can pose any four depths;
    // pixel (3, 2) starts at float 4 * 19 = 76.
    std::copy(stored.begin(), stored.end(), view.zbuffer.begin() + 4 * (2 * 8 + 3));
    const TestFace f = flat_face(3, 2, 4, 2, 3, 3, z);
    fill_weighted_triangle(f.points, f.normals, f.depths, f.tex, view.whole(), 8, view.frame.data(),
                           view.zbuffer.data(), white.data(), lights.data());
    // The face must touch no other pixel, and all of them began as 0.
    for (int i = 0; i < 64; ++i) {
        if (i != 2 * 8 + 3) {
            EXPECT_EQ(0u, view.frame[size_t(i)]);
        }
    }
    return view.pixel(3, 2) & 0xFFFFFF;
}

// The three light colours add up to 210 for the nearest surface; the others get 150, without the
// 60 of the highlight. The weighted product is cut to 8 bits: 42840 >> 8 = 167, 19125 >> 8 = 74. A
// depth need not equal its slot: 10.5 matches the stored 10, and 10.0 matches both 10 and 10.5.
TEST(Weighted, DepthOrderPicksWeightAndHighlight) {
    struct Case {
        std::array<float, 4> stored;
        float z;
        int expected;  // every channel
    };
    const Case cases[] = {
        {{10, 20, 30, 40}, 10.5f, 167},    // order 0: 210 * 255 * 0.8 = 42840
        {{10, 20, 30, 40}, 20.0f, 74},     // order 1: 150 * 255 * 0.5 = 19125
        {{10, 20, 30, 40}, 30.0f, 44},     // order 2: 11475
        {{10, 20, 30, 40}, 40.0f, 29},     // order 3: 7650
        {{10, 20, 30, 40}, 55.0f, 14},     // no match: other, 3825
        {{10, 10.5f, 30, 40}, 10.0f, 14},  // two matches: other, no highlight
    };
    for (const Case& c : cases) {
        const uint32_t p = weighted_pixel(c.stored, c.z);
        // Grey lights and a white texture make the three channels equal.
        for (int k = 0; k < 3; ++k) EXPECT_EQ(c.expected, channel(p, k)) << c.z;
    }
}

TEST(Weighted, SumOfSurfacesDoesNotDependOnFaceOrderAndRowZeroStaysDark) {
    const auto lights = starting_lights();
    const auto texture = random_texture(2);
    auto faces = random_faces(30, 24, 20, 9);
    // A large flat face that starts above and left of the view, so that rows 0 and 1 both have
    // something to cover them.
    faces.push_back(flat_face(-4, -4, 40, -4, -4, 40, 5.0f));
    TestView forward(24, 20), backward(24, 20);
    // Every face must pass the pre-pass before the first is filled, because its weight depends on
    // its place among the final four depths. Both views get the same face order here, so only the
    // fill order differs.
    for (TestView* v : {&forward, &backward})
        for (const TestFace& f : faces)
            nearest4_triangle(f.points, f.depths, v->width, v->height, v->zbuffer.data());
    auto draw = [&](const TestFace& f, TestView& v) {
        fill_weighted_triangle(f.points, f.normals, f.depths, f.tex, v.whole(), v.width, v.frame.data(),
                               v.zbuffer.data(), texture.data(), lights.data());
    };
    for (size_t i = 0; i < faces.size(); ++i) draw(faces[i], forward);
    // The decrement inside the test lets the unsigned index reach 0 and stop there without
    // wrapping.
    for (size_t i = faces.size(); i-- > 0;) draw(faces[i], backward);
    EXPECT_EQ(forward.frame, backward.frame);
    for (int x = 0; x < 24; ++x) EXPECT_EQ(0u, forward.pixel(x, 0)) << x;
    // Guards against two black frames passing as equal; the large face covers this pixel.
    EXPECT_NE(0u, forward.pixel(5, 1));
}

}  // namespace
