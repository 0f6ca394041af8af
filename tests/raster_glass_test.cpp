// Draw models 17 and 18 and their nearest-depth pre-pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "raster/float_fillers.h"
#include "raster/layer_cap.h"
#include "raster/pixel_lighting.h"
#include "raster_float_fixture.h"
#include "render/depth_prepass.h"

namespace {

// Checks the glass fillers and the depth pre-pass that goes before them, by drawing small faces
// into views 16 pixels wide and comparing pixels and depths with values worked out by hand or with
// a second way of drawing. The pre-pass changes only the view's depth buffer. The glass fillers
// then read that buffer to decide which surface gets the highlight, and add their colour to the
// frame even where a nearer surface lies in front. A test that cares about the highlight must
// therefore store the nearest depths before its first draw.
void draw_glass(const TestFace& f, TestView& view, const LightShadingRecord* lights) {
    fill_glass_triangle(f.points, f.normals, f.depths, view.whole(), view.width, view.frame.data(),
                        view.zbuffer.data(), lights);
}

// Takes the view's size rather than a quadrant and is not given the frame, so colour cannot change
// here. Calls add up: each one lowers the depths left by the calls before it.
void prepass(const TestFace& f, TestView& view) {
    depth_prepass_triangle(f.points, f.depths, view.width, view.height, view.zbuffer.data());
}

// The nearest face comes second of three, so neither "first wins" nor "last wins" would leave 10.
TEST(DepthPrepass, KeepsTheNearestDepthAndWritesNoColour) {
    TestView view(16, 16, 0x123456);
    prepass(flat_face(0, 0, 16, 0, 0, 16, 30.0f), view);
    prepass(flat_face(0, 0, 16, 0, 0, 16, 10.0f), view);
    prepass(flat_face(0, 0, 16, 0, 0, 16, 20.0f), view);
    EXPECT_EQ(10.0f, view.depth(3, 3));
    // The face covers x + y < 16, so the far corner lies outside it and must keep the clear value.
    EXPECT_EQ(TEST_Z_CLEAR, view.depth(15, 15));
    for (uint32_t p : view.frame) EXPECT_EQ(0x123456u, p);
}

TEST(DepthPrepass, SpanPastBothEdgesCoversTheRowAndRowZeroIsNeverDrawn) {
    TestView view(16, 16);
    // On row 5 this face runs from x = -5 to x = 21, so the span has to be cut to columns 0 to 15
    // at both ends.
    prepass(flat_face(-5, 5, 21, 5, -5, 6, 10.0f), view);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(10.0f, view.depth(x, 5)) << x;
    // This face crosses row 0 inside the view, yet only the rows from 1 on may change; the check
    // at (0, 1) shows that the face itself was drawn.
    prepass(flat_face(-5, -5, 30, 0, -5, 3, 10.0f), view);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(TEST_Z_CLEAR, view.depth(x, 0)) << x;
    EXPECT_EQ(10.0f, view.depth(0, 1));
}

// The four-pixel depth raster against its plain twin, bit for bit: random faces over and
// past the view (spans clipped on both sides, rows above and below), thin slivers, equal
// and NaN depths, over the whole view, quadrants and thin strips, and with a limit on
// fragments per pixel that closes some pixels part way.
TEST(DepthPrepass, FourPixelRasterEqualsThePlainWalkBitForBit) {
    const int w = 61, h = 47;
    std::vector<TestFace> faces = random_faces(120, w, h, 17);
    faces.push_back(flat_face(-30, 3, 200, 4, 5, 40, 12.5f));
    faces.push_back(flat_face(3, 1, 4, 46, 5, 20, 7.0f));
    faces.push_back(flat_face(0, 10, 60, 10, 30, 10, 1.0f));
    TestFace odd = flat_face(2, 2, 50, 9, 20, 44, 3.0f);
    odd.depths[1] = std::numeric_limits<float>::quiet_NaN();
    faces.push_back(odd);
    std::vector<Quadrant> bands = {Quadrant{0, h, 0, w}, Quadrant{13, 14, 0, w}, Quadrant{5, 37, 0, w}};
    for (int k = 0; k < 4; ++k) bands.push_back(view_quadrant(k, w, h));
    for (bool capped : {false, true}) {
        for (const Quadrant& band : bands) {
            std::vector<float> sse(size_t(w) * h, TEST_Z_CLEAR), plain(sse);
            std::vector<uint8_t> count_a(sse.size()), count_b(sse.size());
            std::vector<uint16_t> next_a(sse.size()), next_b(sse.size());
            LayerCap cap_a{count_a.data(), next_a.data(), w}, cap_b{count_b.data(), next_b.data(), w};
            open_layer_cap(cap_a, 0, h, 0, w);
            open_layer_cap(cap_b, 0, h, 0, w);
            // Close a block of pixels and leave others one fragment short of the limit.
            for (const LayerCap* cap : {&cap_a, &cap_b}) {
                for (int y = 20; y < 30; ++y) take_fragments(*cap, y, 10, 25, LAYER_LIMIT);
                for (int y = 31; y < 33; ++y) take_fragments(*cap, y, 0, w, LAYER_LIMIT - 1);
            }
            Quadrant a = band, b = band;
            if (capped) {
                a.layers = &cap_a;
                b.layers = &cap_b;
            }
            for (const TestFace& f : faces) {
                nearest_depth_triangle_in(f.points, f.depths, w, a, sse.data());
                nearest_depth_triangle_in_plain(f.points, f.depths, w, b, plain.data());
            }
            EXPECT_EQ(0, std::memcmp(sse.data(), plain.data(), sse.size() * sizeof(float)))
                << band.ymin << ".." << band.ymax << " capped " << capped;
            EXPECT_EQ(count_a, count_b);
            EXPECT_GT(std::count_if(sse.begin(), sse.end(), [](float z) { return z != TEST_Z_CLEAR; }), 50);
        }
    }
}

// The forms the frame uses, with the lights spread over the lanes once for many faces, draw
// what the per-face forms draw.
TEST(Glass, SpreadLightsFormsEqualThePerFaceForms) {
    const auto lights = starting_lights();
    const GroupLights<Sse4> spread = load_group_lights<Sse4>(lights.data());
    const auto texture = random_texture(5);
    const auto faces = random_faces(40, 37, 29, 9);
    for (bool textured : {false, true}) {
        TestView a(37, 29), b(37, 29);
        for (const TestFace& f : faces) {
            prepass(f, a);
            prepass(f, b);
        }
        for (const TestFace& f : faces) {
            if (textured) {
                fill_glass_texture_triangle(f.points, f.normals, f.depths, f.tex, a.whole(), a.width,
                                            a.frame.data(), a.zbuffer.data(), texture.data(), lights.data(),
                                            2);
                fill_glass_texture_triangle_spread(f.points, f.normals, f.depths, f.tex, b.whole(), b.width,
                                                   b.frame.data(), b.zbuffer.data(), texture.data(), spread,
                                                   2);
            } else {
                fill_glass_triangle(f.points, f.normals, f.depths, a.whole(), a.width, a.frame.data(),
                                    a.zbuffer.data(), lights.data(), 2);
                fill_glass_triangle_spread(f.points, f.normals, f.depths, b.whole(), b.width, b.frame.data(),
                                           b.zbuffer.data(), spread, 2);
            }
        }
        EXPECT_EQ(a.frame, b.frame) << textured;
        EXPECT_GT(std::count_if(a.frame.begin(), a.frame.end(), [](uint32_t p) { return p != 0; }), 200);
    }
}

// The four-lane glass forms leave out work that cannot change a bit (the highlight of a
// group off the front surface, all but one clamp to 255); the plain twins do all of it.
// Faces with a NaN, a zero and an overflowing normal, bright lights that clamp, and the
// pre-pass's own depths, so groups are wholly, partly and not at all on the front.
TEST(Glass, FourLaneFormsEqualThePlainTwinsOnEdgeInputs) {
    const auto lights = one_light({120, 90, 250}, {60, 80, 10}, {255, 200, 40}, {0.2f, 0.1f, 0.97f});
    const auto texture = random_texture(11);
    std::vector<TestFace> faces = random_faces(30, 41, 33, 23);
    TestFace odd = flat_face(1, 1, 40, 5, 8, 30, 15.0f, {0.1f, 0.2f, 0.9f});
    odd.normals[0] = Float3{std::numeric_limits<float>::quiet_NaN(), 0, 1};
    odd.normals[1] = Float3{0, 0, 0};
    faces.push_back(odd);
    faces.push_back(flat_face(3, 2, 37, 31, 2, 28, 12.0f, {1e30f, -1e30f, 1e30f}));
    for (bool textured : {false, true}) {
        TestView sse(41, 33), plain(41, 33);
        for (const TestFace& f : faces) {
            prepass(f, sse);
            prepass(f, plain);
        }
        for (const TestFace& f : faces) {
            if (textured) {
                fill_glass_texture_triangle(f.points, f.normals, f.depths, f.tex, sse.whole(), sse.width,
                                            sse.frame.data(), sse.zbuffer.data(), texture.data(),
                                            lights.data());
                fill_glass_texture_triangle_plain(f.points, f.normals, f.depths, f.tex, plain.whole(),
                                                  plain.width, plain.frame.data(), plain.zbuffer.data(),
                                                  texture.data(), lights.data());
            } else {
                fill_glass_triangle(f.points, f.normals, f.depths, sse.whole(), sse.width, sse.frame.data(),
                                    sse.zbuffer.data(), lights.data());
                fill_glass_triangle_plain(f.points, f.normals, f.depths, plain.whole(), plain.width,
                                          plain.frame.data(), plain.zbuffer.data(), lights.data());
            }
        }
        EXPECT_EQ(sse.frame, plain.frame) << textured;
        EXPECT_GT(std::count_if(sse.frame.begin(), sse.frame.end(),
                                [](uint32_t p) { return channel(p, 0) == 255 || channel(p, 2) == 255; }),
                  10)
            << "some channels reach the clamp";
    }
}

// Glass lights |n.z|: every normal is turned away from the viewer, so these tests light
// from behind (direction z = +1) to get d = 1.
TEST(DepthPrepass, RunsOverEveryFaceWhateverItsFacing) {
    // Two faces with the same outline, at depths 30 and 20, with the farther one listed first.
    std::vector<Float3> placed = {{1, 1, 30}, {15, 1, 30}, {1, 15, 30}, {1, 1, 20}, {15, 1, 20}, {1, 15, 20}};
    std::vector<Face> faces = {{0, 1, 2}, {3, 4, 5}};
    std::vector<Float3> face_normals = {{0, 0, 1}, {0, 0, 0}};  // both would be culled
    MeshObject object;
    object.vertex_count = 6;
    object.face_count = 2;
    object.view_vertices = placed.data();
    object.faces = faces.data();
    object.view_face_normals = face_normals.data();
    TestView nearest(16, 16), four(16, 16);
    run_depth_prepass(object, false, 16, 16, nearest.zbuffer.data());
    run_depth_prepass(object, true, 16, 16, four.zbuffer.data());
    EXPECT_EQ(20.0f, nearest.depth(3, 3));
    // With four depths per pixel the index is scaled by 4: pixel (3, 3) starts at float 4 * 51 =
    // 204.
    const float* slots = four.zbuffer.data() + 4 * (3 * 16 + 3);
    // The slots are ordered nearest first whatever the face order, and unused slots keep the clear
    // value.
    EXPECT_EQ((std::array<float, 4>{20, 30, TEST_Z_CLEAR, TEST_Z_CLEAR}),
              (std::array<float, 4>{slots[0], slots[1], slots[2], slots[3]}));
}

// The four quadrant passes together leave exactly the whole-view buffers: faces that cross
// the quadrant lines, overlap each other, cover row 0 or reach past the view.
TEST(DepthPrepass, QuadrantPassesTogetherEqualTheWholeViewPass) {
    std::vector<Float3> placed = {{-3.4f, -2, 30.25f}, {17.5f, 5.6f, 12.5f}, {4.2f, 18, 21.75f},
                                  {14.6f, 0.4f, 3.3f}, {1.2f, 9.7f, 44.1f},  {12.1f, 15.2f, 8.8f},
                                  {7.7f, 7.9f, 17.0f}, {0.3f, 15.5f, 9.9f},  {15.9f, 12.2f, 26.6f}};
    std::vector<Face> faces = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {2, 4, 6}, {1, 5, 8}, {0, 3, 7}};
    MeshObject object;
    object.vertex_count = uint32_t(placed.size());
    object.face_count = uint32_t(faces.size());
    object.view_vertices = placed.data();
    object.faces = faces.data();
    for (bool four_nearest : {false, true}) {
        TestView whole(16, 14), split(16, 14);
        run_depth_prepass(object, four_nearest, 16, 14, whole.zbuffer.data());
        // Each pass is limited to its own quadrant but walks the same object, so a pixel missed or
        // computed differently at a seam shows up in the comparison below.
        for (int k = 0; k < 4; ++k)
            run_depth_prepass_in(object, four_nearest, 16, view_quadrant(k, 16, 14), split.zbuffer.data());
        EXPECT_EQ(whole.zbuffer, split.zbuffer) << (four_nearest ? "four nearest" : "nearest");
        // Two untouched buffers would also be equal, so at least one depth must have changed.
        EXPECT_NE(std::count(whole.zbuffer.begin(), whole.zbuffer.end(), TEST_Z_CLEAR),
                  std::ptrdiff_t(whole.zbuffer.size()))
            << "the faces cover something";
    }
}

TEST(Glass, FrontSurfaceCarriesTheHighlightHiddenSurfaceDoesNot) {
    const auto lights = one_light({100, 100, 100}, {50, 50, 50}, {100, 20, 0}, {0, 0, 1});
    TestView view(16, 16);
    // Both faces have the same outline, so pixel (2, 2) lies in each and only the depth differs.
    const TestFace front = flat_face(0, 0, 16, 0, 0, 16, 10.0f);
    const TestFace back = flat_face(0, 0, 16, 0, 0, 16, 40.0f);
    prepass(front, view);
    prepass(back, view);
    draw_glass(front, view, lights.data());
    EXPECT_EQ(250, channel(view.pixel(2, 2), 0));  // 100 + 100 + 50
    EXPECT_EQ(170, channel(view.pixel(2, 2), 1));
    EXPECT_EQ(150, channel(view.pixel(2, 2), 2));
    TestView hidden(16, 16);
    prepass(front, hidden);
    // The stored depth is 10 and this face lies at 40: it is still drawn, but without the
    // highlight, which leaves 100 + 50.
    draw_glass(back, hidden, lights.data());
    EXPECT_EQ(150, channel(hidden.pixel(2, 2), 0));

    // Lit from the viewer's side the cosine is -1: 50 - 100 + 100 on the front, blue only.
    const auto frontal = one_light({100, 100, 100}, {50, 50, 50}, {100, 20, 0});
    TestView lit_from_front(16, 16);
    prepass(front, lit_from_front);
    draw_glass(front, lit_from_front, frontal.data());
    // Green comes to -100 + 50 + 20 and red to -100 + 50, both below zero, so they clamp to 0 and
    // only blue remains.
    EXPECT_EQ(50u, lit_from_front.pixel(2, 2) & 0xFFFFFF);
}

TEST(Glass, SurfacesAddSaturatingInAnyOrder) {
    const auto lights = one_light({60, 100, 100}, {20, 40, 100}, {0, 0, 0}, {0, 0, 1});
    const TestFace a = flat_face(0, 0, 16, 0, 0, 16, 10.0f);
    // The tilted normal gives a cosine below 1, so the two faces add different amounts.
    const TestFace b = flat_face(0, 0, 12, 2, 2, 16, 20.0f, {0.3f, 0.1f, -0.9f});
    TestView forward(16, 16), backward(16, 16);
    // Both views get the same depths first, so the order of drawing is the only difference between
    // them.
    for (TestView* v : {&forward, &backward}) {
        prepass(a, *v);
        prepass(b, *v);
    }
    draw_glass(a, forward, lights.data());
    draw_glass(b, forward, lights.data());
    draw_glass(b, backward, lights.data());
    draw_glass(a, backward, lights.data());
    EXPECT_EQ(forward.frame, backward.frame);
    // Where both cover: blue 80 + less than 80, green 140 + more than 0, red saturates.
    const uint32_t p = forward.pixel(3, 3);
    EXPECT_GT(channel(p, 0), 80);
    EXPECT_LT(channel(p, 0), 160);
    // Face a alone gives red 100 + 100 = 200 and face b adds more than 100, so the sum must stop
    // at 255 instead of wrapping.
    EXPECT_EQ(255, channel(p, 2));
}

TEST(Glass, MirrorImageThroughTheScreenPlaneIsLitAlike) {
    const auto lights = starting_lights();
    TestView toward(16, 16), away(16, 16);
    // No pre-pass here: the depth buffers stay cleared in both views, and the sign of the normal's
    // z is the only difference.
    draw_glass(flat_face(0, 0, 16, 0, 0, 16, 10.0f, {0.3f, -0.2f, -0.8f}), toward, lights.data());
    draw_glass(flat_face(0, 0, 16, 0, 0, 16, 10.0f, {0.3f, -0.2f, 0.8f}), away, lights.data());
    EXPECT_EQ(toward.frame, away.frame);
    // Keeps two black frames from passing as equal.
    EXPECT_NE(0u, toward.pixel(4, 4) & 0xFFFFFF);
}

TEST(GlassTexture, AddsTheLitTexelWithHighlightOnTheFrontOnly) {
    const auto lights = one_light({100, 100, 100}, {20, 20, 20}, {50, 0, 200});
    // One colour everywhere makes the result independent of the texture coordinates.
    const auto texture = uniform_texture(0x00FF8000);  // red 255, green 128, blue 0
    const TestFace front = flat_face(0, 0, 16, 0, 0, 16, 10.0f);
    const TestFace back = flat_face(0, 0, 16, 0, 0, 16, 40.0f);
    // Starting from 1 in each channel shows that the filler adds to the frame: blue, whose texel
    // is 0, must still be 1 at the end.
    TestView view(16, 16, 0x00010101);
    prepass(front, view);
    prepass(back, view);
    for (const TestFace* f : {&front, &back})
        fill_glass_texture_triangle(f->points, f->normals, f->depths, f->tex, view.whole(), 16,
                                    view.frame.data(), view.zbuffer.data(), texture.data(), lights.data());
    const uint32_t p = view.pixel(5, 5);
    EXPECT_EQ(1, channel(p, 0));
    // front: acc green 120 -> 120 * 128 >> 8 = 60; back the same: 1 + 60 + 60
    EXPECT_EQ(121, channel(p, 1));
    // front: red min(255, 320) * 255 >> 8 = 254; back 120 * 255 >> 8 = 119; saturates
    EXPECT_EQ(255, channel(p, 2));
}

}  // namespace
