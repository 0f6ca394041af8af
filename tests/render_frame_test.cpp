// The frame sequence: clears, blur, rotation, transform and placement, the model-0
// background and shadows.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "maps/map_generators.h"
#include "render/draw_models.h"
#include "render/frame_inputs.h"
#include "render/render_frame.h"
#include "render_fixture.h"

namespace {

// Each pass feeds a buffer its own previous output, so a rounding difference in one pass carries
// into the next. The two forms must therefore agree on blurred data as well as on the random
// start, and the fixed seed makes a failure repeatable.
TEST(BlurFrame, FourLaneFormMatchesPlainTwin) {
    std::mt19937 rng(7);
    std::vector<uint32_t> a(64 * 64);
    for (uint32_t& p : a) p = rng();
    std::vector<uint32_t> b = a;
    for (int pass = 0; pass < 3; ++pass) {
        blur_frame(a.data(), 64, 64);
        blur_frame_plain(b.data(), 64, 64);
    }
    EXPECT_EQ(a, b);
}

TEST(BlurFrame, RowsZeroAndHMinusThreeBlackLastTwoRowsKept) {
    std::vector<uint32_t> frame(64 * 64, 0x80808080u);
    for (int x = 0; x < 64; ++x) {
        // Rows 62 and 63 get different values, neither equal to the 0x80 fill, so a blur that ran
        // too far down or copied one row over the other would show.
        frame[62 * 64 + x] = 0x11223344u;
        frame[63 * 64 + x] = 0x55667788u;
    }
    blur_frame(frame.data(), 64, 64);
    for (int x = 0; x < 64; ++x) {
        EXPECT_EQ(frame[x], 0u);
        EXPECT_EQ(frame[61 * 64 + x], 0u);
        EXPECT_EQ(frame[62 * 64 + x], 0x11223344u);
        EXPECT_EQ(frame[63 * 64 + x], 0x55667788u);
    }
    // Row 1, x = 8: above is the new black row 0, below and right the old 0x80, left the
    // new value of x = 4: avg(avg(0x80, 0), avg(new, 0x80)) - 1 per byte.
    const uint32_t left = frame[64 + 4] & 0xFF;
    // Each average rounds up, (a + b + 1) >> 1, and avg(0x80, 0) is the constant 0x40. Were left
    // 0x5F, the inner average would be (0x5F + 0x80 + 1) >> 1 = 0x70, the outer one (0x40 + 0x70 +
    // 1) >> 1 = 0x58, and the result 0x57. Reading left from the blurred frame keeps the check
    // free of how that pixel was made.
    const uint32_t expected = ((0x40 + ((left + 0x80 + 1) >> 1) + 1) >> 1) - 1;
    EXPECT_EQ(frame[64 + 8] & 0xFF, expected);
    // Every byte is a channel of its own, byte 3 included: a uniform pixel stays uniform.
    EXPECT_EQ(frame[40 * 64 + 40] & 0xFF, frame[40 * 64 + 40] >> 24);
}

// Inside a flat white area the averages alone would hold 0xFF for good; the 1 taken off after
// averaging is what makes an old image die away. The centre must lose at least 1 per pass, yet
// still be visible after five.
TEST(BlurFrame, FadesAStaticImageFrameByFrame) {
    std::vector<uint32_t> frame(64 * 64, 0);
    for (int y = 20; y < 40; ++y)
        for (int x = 20; x < 40; ++x) frame[y * 64 + x] = 0x00FFFFFFu;
    uint32_t previous = 0xFF;
    for (int pass = 0; pass < 5; ++pass) {
        blur_frame(frame.data(), 64, 64);
        const uint32_t centre = frame[30 * 64 + 30] & 0xFF;
        EXPECT_LT(centre, previous);
        EXPECT_GT(centre, 0u);
        previous = centre;
    }
}

TEST(AdvanceRotation, RunTurnsTheChosenAxisAndWraps) {
    ControlTable controls = make_control_table();
    ViewState view;
    // Starting state for a plain run: turning on, mesh editing and the long-pipe editor off. The
    // steps below change one or two of these at a time on the same view, so each expected angle
    // builds on the calls before it.
    controls[CTRL_ROTARY].value = 0;
    controls[CTRL_RUN_STOP].value = 1;
    controls[CTRL_EDIT_MESH].value = 0;
    controls[CTRL_LONG_PIPE].value = 0;
    // Angles count 256 steps to the turn, so two advances from 254 pass through 255 and come round
    // to 0.
    view.angle_y = 254;
    advance_rotation(view, render_settings_from_controls(controls));
    EXPECT_EQ(view.angle_y, 255u);
    advance_rotation(view, render_settings_from_controls(controls));
    EXPECT_EQ(view.angle_y, 0u);
    EXPECT_EQ(view.angle_x, 0u);
    controls[CTRL_EDIT_MESH].value = 1;  // editing freezes the view
    advance_rotation(view, render_settings_from_controls(controls));
    EXPECT_EQ(view.angle_y, 0u);
    controls[CTRL_EDIT_MESH].value = 0;
    controls[CTRL_RUN_STOP].value = 0;
    advance_rotation(view, render_settings_from_controls(controls));
    EXPECT_EQ(view.angle_y, 0u);
    // Rotary 1 turns x and rotary 2 turns z. The one call for x and two for z give different
    // counts, so a mix-up of the two axes cannot pass.
    controls[CTRL_RUN_STOP].value = 1;
    controls[CTRL_ROTARY].value = 1;
    advance_rotation(view, render_settings_from_controls(controls));
    controls[CTRL_ROTARY].value = 2;
    advance_rotation(view, render_settings_from_controls(controls));
    advance_rotation(view, render_settings_from_controls(controls));
    EXPECT_EQ(view.angle_x, 1u);
    EXPECT_EQ(view.angle_z, 2u);
}

TEST(AdvanceRotation, CustomAnglesFollowTheDrag) {
    ControlTable controls = make_control_table();
    controls[CTRL_ROTARY].value = 3;
    controls[CTRL_RUN_STOP].value = 1;
    ViewState view;
    // The drag sets only x and y; this odd start value shows that z is left as it was.
    view.angle_z = 9;
    // 4 pixels right: (4 mod 2^16) >> 2 = 1; 1 pixel left: 0xFFFF >> 2 = 0x3FFF -> 255.
    struct Case {
        int dx, dy;
        uint32_t angle_x, angle_y;
    } cases[] = {{4, 0, 1, 0}, {-1, 0, 255, 0}, {0, 40, 0, 10}, {40, -4, 10, 255}};
    for (const Case& k : cases) {
        // The low half carries the horizontal drag and the high half the vertical one. Narrowing
        // to 16 bits before the shift keeps the sign bits of a negative drag out of the other
        // half. For {40, -4} the halves are 40 >> 2 = 10 and 0xFFFC >> 2 = 0x3FFF, packed as
        // 0x3FFF000A, and their low bytes give the angles 10 and 255.
        view.custom_angles = (uint32_t(uint16_t(k.dy) >> 2) << 16) | uint32_t(uint16_t(k.dx) >> 2);
        advance_rotation(view, render_settings_from_controls(controls));
        // The view is shared by the cases, so these checks also show that a drag replaces the
        // angles rather than adding to them.
        EXPECT_EQ(view.angle_x, k.angle_x) << k.dx;
        EXPECT_EQ(view.angle_y, k.angle_y) << k.dy;
        EXPECT_EQ(view.angle_z, 9u);
    }
    // The long-pipe editor uses the same rule whatever "rotary" says.
    controls[CTRL_ROTARY].value = 0;
    controls[CTRL_LONG_PIPE].value = 1;
    // The low half 5 goes to x and the empty high half to y. The last case left the angles at (10,
    // 255), and a plain run step would also have wrapped y to 0, so it is angle_x that tells the
    // two rules apart.
    view.custom_angles = 5;
    advance_rotation(view, render_settings_from_controls(controls));
    EXPECT_EQ(view.angle_x, 5u);
    EXPECT_EQ(view.angle_y, 0u);
}

// Three unequal angles, none a multiple of a quarter turn, keep the sines and cosines apart, so a
// swapped axis or a flipped sign changes some entry. As a product on column vectors, r turns about
// x first, then y, then z.
TEST(ViewRotation, MatchesTheAxisProductForEachAngle) {
    ViewState view;
    view.angle_y = 20;
    view.angle_x = 100;
    view.angle_z = 230;
    build_view_rotation(view);
    const double a = 20 * double(ANGLE_STEP), b = 100 * double(ANGLE_STEP), g = 230 * double(ANGLE_STEP);
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b), cg = std::cos(g),
                 sg = std::sin(g);
    // R for column vectors; view_rotation holds its transpose (rows for row vectors).
    const double r[3][3] = {{ca * cg, sb * sa * cg - cb * sg, cb * sa * cg + sb * sg},
                            {ca * sg, sb * sa * sg + cb * cg, cb * sa * sg - sb * cg},
                            {-sa, ca * sb, ca * cb}};
    // The swapped index j * 3 + i reads the stored transpose back as R. The tolerance covers the
    // step from the double arithmetic here to the float matrix.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) EXPECT_NEAR(view.view_rotation[j * 3 + i], r[i][j], 1e-6) << i << j;
    view.angle_y = view.angle_x = view.angle_z = 0;
    build_view_rotation(view);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // At zero angles the result must be exact, with no tolerance. A negative zero from a negated
    // sine still passes, since floating-point equality treats it as 0.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(view.view_rotation[i], identity[i]);
}

// One vertex of the object and one of a merged object, transformed and placed.
struct PlacementCase {
    // Merged vertices are the last ones of the array. With two vertices, 0 leaves both plain, 1
    // makes the second one merged, and 5, more than there are, makes both merged.
    uint32_t merged_vertex_count;
    // 200 stands for full size, so 400 doubles the merged vertex: 0.5 * 32 * 2 = 32 pixels from
    // the centre.
    int16_t merged_scale;
    // 200 is the neutral position on each axis and a step is two pixels: 210 moves by +20, 190 by
    // -20 and 205 by +10.
    uint16_t px, py, pz;
    // View positions in pixels. The centre is added to x and y but not to z, so {0.25, 0.5, 0.25}
    // at zoom 32 lands on (32 + 8, 32 + 16, 8). The inputs are exact binary fractions, which lets
    // the test compare for equality.
    Float3 expected_own, expected_merged;
};

TEST(Placement, MergedObjectIsScaledAndOffsetInPixels) {
    // zoom 32, identity rotation, centre (32, 32).
    const PlacementCase cases[] = {
        {0, 400, 210, 200, 200, {32 + 8, 32 + 16, 8}, {32 + 16, 32 + 8, 16}},
        {1, 200, 200, 200, 200, {32 + 8, 32 + 16, 8}, {32 + 16, 32 + 8, 16}},
        {1, 400, 200, 200, 200, {32 + 8, 32 + 16, 8}, {32 + 32, 32 + 16, 32}},
        {1, 200, 210, 200, 200, {32 + 8, 32 + 16, 8}, {32 + 16 + 20, 32 + 8, 16}},
        {1, 200, 200, 190, 205, {32 + 8, 32 + 16, 8}, {32 + 16, 32 + 8 - 20, 16 + 10}},
        {5, 200, 210, 200, 200, {32 + 8 + 20, 32 + 16, 8}, {32 + 16 + 20, 32 + 8, 16}},
    };
    for (const PlacementCase& k : cases) {
        FrameFixture f;
        f.mesh.vertices = {{0.25f, 0.5f, 0.25f}, {0.5f, 0.25f, 0.5f}};
        // wire() comes after the vertices are in, because it sizes the other arrays from them and
        // stores raw data pointers that a later push_back could leave dangling. It also resets the
        // object, so merged_vertex_count has to be set after it.
        f.mesh.wire();
        f.mesh.object.merged_vertex_count = k.merged_vertex_count;
        f.placement.merged_scale = k.merged_scale;
        f.placement.merged_position[0] = k.px;
        f.placement.merged_position[1] = k.py;
        f.placement.merged_position[2] = k.pz;
        build_view_rotation(f.view);
        // context() derives the settings and hands over the placement at the moment it is called,
        // so both must be final by now.
        FrameContext frame = f.context();
        // Placement works in place on the view vertices the transform has just written, so the two
        // calls cannot change places.
        transform_positions(frame);
        place_on_screen(frame);
        const Float3& own = f.mesh.view_vertices[0];
        const Float3& merged = f.mesh.view_vertices[1];
        EXPECT_EQ(own.x, k.expected_own.x);
        EXPECT_EQ(own.y, k.expected_own.y);
        EXPECT_EQ(own.z, k.expected_own.z);
        EXPECT_EQ(merged.x, k.expected_merged.x) << k.merged_scale << " " << k.px;
        EXPECT_EQ(merged.y, k.expected_merged.y);
        EXPECT_EQ(merged.z, k.expected_merged.z);
    }
}

// Shares of the placement split the vertices anywhere, across the start of the merged ones
// too, and together give the one call's bits, in whatever order they run.
TEST(Placement, SharesTogetherGiveTheWholeCall) {
    // None merged, a boundary inside the array at two places, and all merged. Neither 3, 7 nor the
    // total of 11 is a multiple of four, so the boundary and the end both fall inside a group of
    // four.
    for (uint32_t merged : {0u, 3u, 7u, 11u}) {
        FrameFixture f;
        for (int i = 0; i < 11; ++i) f.mesh.vertices.push_back(Float3{0.1f * i, -0.07f * i, 0.03f * i});
        f.mesh.wire();
        f.mesh.object.merged_vertex_count = merged;
        f.placement.merged_position[0] = 213;
        f.placement.merged_position[1] = 190;
        f.placement.merged_position[2] = 205;
        build_view_rotation(f.view);
        FrameContext frame = f.context();
        transform_positions(frame);
        // Placing a vertex twice would move it twice, so the unplaced positions are kept and put
        // back before each share count.
        const std::vector<Float3> transformed(f.mesh.view_vertices.begin(),
                                              f.mesh.view_vertices.begin() + 11);
        place_on_screen(frame);
        const std::vector<Float3> whole(f.mesh.view_vertices.begin(), f.mesh.view_vertices.begin() + 11);
        // With 12 or 13 shares there are more shares than vertices, so some have nothing to do and
        // must leave the array alone.
        for (int n = 1; n <= 13; ++n) {
            std::copy(transformed.begin(), transformed.end(), f.mesh.view_vertices.begin());
            for (int k = n - 1; k >= 0; --k) place_on_screen_share(frame, k, n);
            for (int i = 0; i < 11; ++i) {
                // Comparing bytes is stricter than comparing floats: it tells 0 from -0 and also
                // accepts equal NaN bits.
                EXPECT_EQ(std::memcmp(&f.mesh.view_vertices[size_t(i)], &whole[size_t(i)], sizeof(Float3)), 0)
                    << "merged " << merged << " shares " << n << " vertex " << i;
            }
        }
    }
}

// The fused per-vertex pass gives every vertex the bits of the stages run one by one:
// transform, placement, then the frame's inputs, for any share count and order, with
// merged vertices, across the pass's runs of vertices and with the face normals turned
// (culling on) or not.
TEST(VertexPass, SharesGiveTheBitsOfTheStagesOneByOne) {
    // An odd prime, so none of the share counts 2, 3 and 7 divides it evenly and the last group of
    // four is incomplete.
    constexpr uint32_t VERTICES = 10007;
    // Both fixtures run this with the same seed, so their meshes hold the same bits and any
    // difference found later comes from the passes.
    auto build = [](FrameFixture& f, int model, int culling) {
        std::mt19937 random(11);
        std::uniform_real_distribution<float> coord(-1.0f, 1.0f);
        for (uint32_t i = 0; i < VERTICES; ++i) {
            f.mesh.vertices.push_back(Float3{coord(random), coord(random), coord(random)});
            // One face per vertex lets the one count VERTICES serve for the face arrays too. The
            // modulo keeps the indices of the last faces inside the array.
            f.mesh.faces.push_back(Face{i, (i + 1) % VERTICES, (i + 5) % VERTICES});
        }
        f.mesh.wire();
        // The normals are overwritten after wire() without resizing, so the pointers stored in the
        // object stay valid.
        for (Float3& n : f.mesh.vertex_normals) n = Float3{coord(random), coord(random), coord(random)};
        for (Float3& n : f.mesh.face_normals) n = Float3{coord(random), coord(random), coord(random)};
        f.mesh.object.merged_vertex_count = 3001;
        f.placement.merged_scale = 230;
        f.placement.merged_position[0] = 213;
        f.view.angle_x = 17;
        f.view.angle_y = 91;
        f.set_model(model);
        f.controls[CTRL_CULLING].value = uint8_t(culling);  // 0: on
        build_view_rotation(f.view);
    };
    auto same = [](const auto& x, const auto& y, size_t count) {
        return std::memcmp(x.data(), y.data(), count * sizeof(x[0])) == 0;
    };
    for (int model : {1, 2, 9})
        for (int culling : {0, 1}) {
            FrameFixture staged(256, 256);
            build(staged, model, culling);
            FrameInputs staged_inputs;
            // The reference: the transform as a single share over the whole mesh, then placement,
            // then the inputs, each stage finished before the next begins.
            FrameContext a = staged.context();
            a.inputs = &staged_inputs;
            transform_share(a, 0, 1);
            place_on_screen(a);
            prepare_frame_inputs(a);
            for (int n : {1, 2, 3, 7}) {
                SCOPED_TRACE("model " + std::to_string(model) + " culling " + std::to_string(culling) +
                             " shares " + std::to_string(n));
                FrameFixture fused(256, 256);
                build(fused, model, culling);
                FrameInputs fused_inputs;
                FrameContext b = fused.context();
                b.inputs = &fused_inputs;
                b.workers = n;
                // The input arrays are sized once, before the shares run, and the result tells
                // each share whether it has inputs to fill.
                const bool inputs = size_frame_inputs(b);
                EXPECT_EQ(inputs, model_bins_faces(DrawModel(model)));
                // The shares run last to first, so one that relied on results of an earlier share
                // would show up here.
                for (int k = n - 1; k >= 0; --k) vertex_pass_share(b, k, n, inputs);
                EXPECT_TRUE(same(staged.mesh.view_vertices, fused.mesh.view_vertices, VERTICES));
                EXPECT_TRUE(same(staged.mesh.view_vertex_normals, fused.mesh.view_vertex_normals, VERTICES));
                EXPECT_TRUE(same(staged.mesh.view_face_normals, fused.mesh.view_face_normals, VERTICES));
                if (!inputs) continue;
                // An assertion that stops the test, because the byte comparisons below would read
                // past the end of a shorter array.
                ASSERT_EQ(fused_inputs.screen.size(), VERTICES);
                EXPECT_TRUE(same(staged_inputs.screen, fused_inputs.screen, VERTICES));
                if (model == 2) {
                    EXPECT_TRUE(same(staged_inputs.shaded, fused_inputs.shaded, VERTICES));
                }
            }
        }
}

// The fixture has zoom 32 and its centre at (32, 32), so a normal treated like a position would
// come out far from unit length. The small tolerance is needed since the cosine of a quarter turn
// is not exactly 0 in floating point.
TEST(TransformNormals, RotateWithoutZoomOrOffset) {
    FrameFixture f;
    f.mesh.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    f.mesh.faces = {Face{0, 1, 2}};
    f.mesh.wire();
    f.mesh.vertex_normals[1] = Float3{1, 0, 0};
    f.mesh.face_normals[0] = Float3{1, 0, 0};
    f.view.angle_z = 64;  // a quarter turn about z: x goes to y
    build_view_rotation(f.view);
    FrameContext frame = f.context();
    transform_normals(frame);
    EXPECT_NEAR(f.mesh.view_vertex_normals[1].x, 0, 1e-6);
    EXPECT_NEAR(f.mesh.view_vertex_normals[1].y, 1, 1e-6);
    EXPECT_NEAR(f.mesh.view_face_normals[0].y, 1, 1e-6);
}

// The frame turns the face normals only for their readers, culling and the face-normals
// overlay; any other frame leaves them as they were.
TEST(TransformNormals, FramesThatCullOrDrawFaceNormalsTurnThemForTheirView) {
    // "culling" lists "on " first; "Draw norm." is off, tri., vert.
    constexpr uint8_t CULL_ON = 0, CULL_OFF = 1;
    const uint8_t off = uint8_t(DrawNormals::Off), faces = uint8_t(DrawNormals::Faces),
                  vertices = uint8_t(DrawNormals::Vertices);
    struct Case {
        uint8_t culling;
        uint8_t draw_normals;
        bool turned;
    } cases[] = {
        {CULL_OFF, off, false}, {CULL_ON, off, true}, {CULL_OFF, faces, true}, {CULL_OFF, vertices, false}};
    for (const Case& k : cases) {
        FrameFixture f;
        f.mesh.vertices = {{0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}};
        f.mesh.faces = {Face{0, 1, 2}};
        f.mesh.wire();
        f.mesh.face_normals[0] = Float3{1, 0, 0};
        // A mark that no turned unit normal can equal: if the frame skips the face normals the 7
        // survives, and if it turns them (1, 0, 0) becomes (0, 1, 0).
        f.mesh.view_face_normals[0] = Float3{7, 7, 7};
        f.set_model(2);
        f.controls[CTRL_CULLING].value = k.culling;
        f.controls[CTRL_DRAW_NORM].value = k.draw_normals;
        f.view.angle_z = 64;  // a quarter turn about z: x goes to y
        FrameContext frame = f.context();
        render_frame(frame);
        const Float3 n = f.mesh.view_face_normals[0];
        if (k.turned) {
            EXPECT_NEAR(n.x, 0, 1e-6) << int(k.culling) << " " << int(k.draw_normals);
            EXPECT_NEAR(n.y, 1, 1e-6) << int(k.culling) << " " << int(k.draw_normals);
        } else {
            EXPECT_EQ(n.x, 7.0f) << int(k.culling) << " " << int(k.draw_normals);
        }
    }
}

TEST(ShadowTriangle, DarkensEachPixelOnceAndNeverRowZero) {
    std::vector<uint32_t> frame(64 * 64, 0xFFFFFFFFu);
    std::vector<uint8_t> mask(64 * 64, 0);
    // This triangle starts above the view, so its area covers pixels of row 0, which must stay
    // white all the same.
    const ScreenPoint a[3] = {sp(0, -5), sp(40, -5), sp(0, 30)};
    const ScreenPoint b[3] = {sp(5, 0), sp(50, 10), sp(5, 40)};
    draw_shadow_triangle(a, SHADOW_COLOR, frame.data(), mask.data(), 64, 64);
    // Both calls share the mask, which is how the second one knows the pixels already darkened.
    // Without it the overlap at (8, 8) would drop from 0x50 to 0 instead of staying at 0x50.
    draw_shadow_triangle(b, SHADOW_COLOR, frame.data(), mask.data(), 64, 64);
    for (int x = 0; x < 64; ++x) EXPECT_EQ(frame[x], 0xFFFFFFFFu) << x;
    EXPECT_EQ(frame[8 * 64 + 8], 0x00505050u);  // covered by both: darkened once
    // Column 0 belongs to the first triangle alone, and (8, 35) to the second alone: there its
    // slanted edge has come in to about x = 12.
    EXPECT_EQ(frame[1 * 64 + 0], 0x00505050u);
    EXPECT_EQ(frame[35 * 64 + 8], 0x00505050u);
    EXPECT_EQ(frame[60 * 64 + 60], 0xFFFFFFFFu);
    // Saturation at zero per byte.
    std::vector<uint32_t> dark(64 * 64, 0x00102030u);
    // A new mask, since marks left from the first frame would keep (8, 8) from being darkened at
    // all.
    std::vector<uint8_t> fresh(64 * 64, 0);
    draw_shadow_triangle(b, SHADOW_COLOR, dark.data(), fresh.data(), 64, 64);
    EXPECT_EQ(dark[8 * 64 + 8], 0u);
}

TEST(RenderFrame, ClearsByModelAndBlurSetting) {
    struct Case {
        int model;
        int blur;
        uint32_t frame_value;
        // Expected value of the slots the model clears; 7, the value filled in below, means the
        // depths are left untouched.
        uint32_t depth_value;
    } cases[] = {{2, 1, 0, Z_CLEAR_FIXED},
                 {10, 1, 0, Z_CLEAR_FLOAT_BITS},
                 // The models without depth (9, 13, 14) leave ZBuffer as it was.
                 {9, 1, 0, 7u},
                 {13, 1, 0, 7u},
                 {14, 1, 0, 7u},
                 {21, 1, 0xFFFFFFFFu, Z_CLEAR_FLOAT_BITS},
                 {19, 1, 0, Z_CLEAR_FLOAT_BITS},
                 {11, 1, 0, Z_CLEAR_FIXED}};
    for (const Case& k : cases) {
        FrameFixture f;
        f.set_model(k.model);
        f.controls[CTRL_MOT_BLUR].value = uint8_t(k.blur);
        // Neither fill equals a clear value, so a buffer that was skipped can be told from one
        // that was cleared.
        std::fill(f.frame.begin(), f.frame.end(), 0x12345678u);
        std::fill(f.zbuffer.begin(), f.zbuffer.end(), 7u);
        // Wired without vertices or faces, so nothing is drawn over the clears.
        f.mesh.wire();
        FrameContext frame = f.context();
        render_frame(frame);
        for (uint32_t p : f.frame) ASSERT_EQ(p, k.frame_value) << "model " << k.model;
        // The buffer has four slots per pixel. Model 19 clears all 16384 of them, the other
        // clearing models just the first 4096, and the slots beyond must still hold 7.
        const size_t slots = k.model == 19 ? 4 * 64 * 64 : 64 * 64;
        for (size_t i = 0; i < f.zbuffer.size(); ++i)
            ASSERT_EQ(f.zbuffer[i], i < slots ? k.depth_value : 7u) << "model " << k.model << " " << i;
    }
}

// No pass of model 15 writes the auxiliary depths, so the model draws as if they were all
// cleared, whatever the buffer holds (here depths that would mark the face's own surface).
TEST(RenderFrame, PhongIgnoresWhatTheAuxiliaryDepthsHold) {
    std::vector<uint32_t> frames[2];
    for (int dirty = 0; dirty < 2; ++dirty) {
        FrameFixture f;
        f.set_model(15);
        init_light_tables(*f.maps);
        f.mesh.vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}};
        f.mesh.faces = {Face{0, 1, 2}};
        f.mesh.wire();
        for (int i = 0; i < 3; ++i) f.mesh.vertex_normals[size_t(i)] = Float3{0.3f, 0.2f, -1};
        const float surface = 0.0f;
        uint32_t marked;
        std::memcpy(&marked, &surface, 4);
        // The face lies at z = 0 and is not rotated, so the bits of 0.0f are its own depth. The
        // dirty run fills the buffer with them, the other run with the clear value.
        std::fill(f.aux.begin(), f.aux.end(), dirty ? marked : Z_CLEAR_FLOAT_BITS);
        FrameContext frame = f.context();
        render_frame(frame);
        frames[dirty] = f.frame;
        // Two blank frames would also compare equal, so the face must really appear. Its legs are
        // one unit, 32 pixels at zoom 32, for an area of about 512 pixels.
        EXPECT_GT(std::count_if(f.frame.begin(), f.frame.end(), [](uint32_t p) { return p != 0; }), 200);
    }
    EXPECT_EQ(frames[0], frames[1]);
}

TEST(RenderFrame, BlurOnSmearsInsteadOfClearing) {
    FrameFixture f;
    f.set_model(13);
    // 0 turns the blur on, against the fixture's 1. Nothing is drawn from the empty mesh, so the
    // frame must be exactly one blur pass over the old pixels.
    f.controls[CTRL_MOT_BLUR].value = 0;
    std::fill(f.frame.begin(), f.frame.end(), 0x40404040u);
    std::vector<uint32_t> expected = f.frame;
    blur_frame_plain(expected.data(), 64, 64);
    f.mesh.wire();
    FrameContext frame = f.context();
    render_frame(frame);
    EXPECT_EQ(f.frame, expected);
    EXPECT_EQ(f.frame[0], 0u);
    EXPECT_LT(f.frame[30 * 64 + 30] & 0xFF, 0x40u);
    EXPECT_EQ(f.frame[63 * 64 + 5], 0x40404040u);
}

TEST(RenderFrame, EmptyObjectGivesTheClearAndTheModelZeroBackground) {
    FrameFixture f;
    f.set_model(0);
    f.mesh.wire();
    // Set after wire(), which would store a pointer again.
    f.mesh.object.vertices = nullptr;  // nothing may be read from missing arrays
    FrameContext frame = f.context();
    render_frame(frame);
    // Background texel rows grow left to right, columns top to bottom; row 0 and
    // column 0 stay black.
    EXPECT_EQ(f.frame[0], 0u);
    EXPECT_EQ(f.frame[5], 0u);
    EXPECT_EQ(f.frame[5 * 64], 0u);
    // The fixture's map texels hold their own index in the low 18 bits, so masking off the top
    // shows which texel a pixel was drawn from: dividing by 512 gives the row and the remainder is
    // the column. Pixel (1, 1) shows texel 513, row 1 and column 1.
    const uint32_t near_origin = f.frame[1 * 64 + 1] & 0x3FFFF;
    EXPECT_EQ(near_origin, 1u * 512u + 1u);
    const uint32_t right = f.frame[2 * 64 + 60] & 0x3FFFF;
    EXPECT_GT(right / 512, 400u);  // texel row near 511 at the right edge
    EXPECT_LT(right % 512, 40u);
    const uint32_t bottom = f.frame[60 * 64 + 2] & 0x3FFFF;
    EXPECT_LT(bottom / 512, 40u);
    EXPECT_GT(bottom % 512, 400u);
    // The depths are 24.8 fixed point, hence the shift by 8, and signed, hence the cast of the
    // unsigned buffer.
    EXPECT_EQ(reinterpret_cast<int32_t*>(f.zbuffer.data())[10 * 64 + 10], BACKGROUND_DEPTH << 8);
}

TEST(RenderFrame, ModelZeroObjectCoversItsShadowOnTheFloor) {
    FrameFixture f;
    f.set_model(0);
    f.view.zoom = 20;
    f.view.spot_position[0] = -500;
    f.view.spot_position[1] = -500;
    f.view.spot_position[2] = -900;
    // Length of (0.5, 0.5, 1), about 1.225; dividing by it makes the shadow direction a unit
    // vector pointing right, down and away from the viewer.
    const float len = std::sqrt(0.25f + 0.25f + 1.0f);
    f.view.shadow_direction[0] = 0.5f / len;
    f.view.shadow_direction[1] = 0.5f / len;
    f.view.shadow_direction[2] = 1.0f / len;
    f.mesh.vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}};
    f.mesh.faces = {Face{0, 1, 2}};
    f.mesh.wire();
    for (int i = 0; i < 3; ++i) f.mesh.vertex_normals[size_t(i)] = Float3{0, 0, -1};
    f.mesh.face_normals[0] = Float3{0, 0, -1};
    FrameContext frame = f.context();
    render_frame(frame);
    // The face itself is drawn in front of the background (its 24.8 depth 0 < 5500 << 8).
    EXPECT_EQ(reinterpret_cast<int32_t*>(f.zbuffer.data())[28 * 64 + 28], 0);
    // Some floor pixels were darkened by the shadow, each at most once.
    int shadowed = 0;
    for (uint8_t m : f.shadow) shadowed += m;
    EXPECT_GT(shadowed, 20);
    for (int x = 0; x < 64; ++x) EXPECT_EQ(f.shadow[size_t(x)], 0) << x;
}

// Model 0's floor and shadows drawn in bands on the workers, from shadow points made with
// the transform and over the forest of unshaded pixels once the shadows pile up, give the
// pixels, depths and shadow mask of one pass over the whole view making each face's
// points itself: large stacked shadows (past the forest's trigger), copies of a face, and
// faces with an index past the vertices.
TEST(RenderFrame, ModelZeroShadowsInBandsGiveThePixelsOfOnePass) {
    auto scene = [](FrameFixture& f) {
        f.set_model(0);
        f.view.zoom = 20;
        f.view.spot_position[0] = -500;
        f.view.spot_position[1] = -500;
        f.view.spot_position[2] = -900;
        const float len = std::sqrt(0.25f + 0.25f + 1.0f);
        f.view.shadow_direction[0] = 0.5f / len;
        f.view.shadow_direction[1] = 0.5f / len;
        f.view.shadow_direction[2] = 1.0f / len;
        std::mt19937 random(11);
        // At zoom 20 a coordinate of 1.6 is 32 pixels, so the faces spread over the whole view and
        // overlap heavily.
        std::uniform_real_distribution<float> coord(-1.6f, 1.6f);
        f.mesh.vertices.clear();
        f.mesh.faces.clear();
        for (uint32_t i = 0; i < 3 * 400; ++i)
            f.mesh.vertices.push_back({coord(random), coord(random), coord(random)});
        // The first 400 faces share no vertices. The 30 added next repeat face 1, and the last one
        // names vertex 9999 where only 1200 exist.
        for (uint32_t i = 0; i < 400; ++i) f.mesh.faces.push_back(Face{3 * i, 3 * i + 1, 3 * i + 2});
        for (int i = 0; i < 30; ++i) f.mesh.faces.push_back(Face{3, 4, 5});
        f.mesh.faces.push_back(Face{0, 1, 9999});
        f.mesh.wire();
        for (size_t i = 0; i < f.mesh.vertices.size(); ++i) f.mesh.vertex_normals[i] = Float3{0, 0, -1};
        for (size_t i = 0; i < f.mesh.faces.size(); ++i) f.mesh.face_normals[i] = Float3{0, 0, -1};
    };
    FrameFixture whole;
    scene(whole);
    FrameContext one = whole.context();
    // The reference runs on one worker and without frame inputs, so it takes none of the shared
    // preparation the banded runs use.
    one.workers = 1;
    render_frame(one);
    // One worker with inputs separates the effect of the prepared points from that of the bands,
    // and 3 and 7 do not divide the 64 rows evenly.
    for (int workers : {1, 2, 3, 4, 7}) {
        SCOPED_TRACE(testing::Message() << "workers " << workers);
        FrameFixture banded;
        scene(banded);
        FrameContext frame = banded.context();
        frame.workers = workers;
        FrameInputs inputs;
        frame.inputs = &inputs;
        // Atomic because several workers may add to it, and declared inside the loop so that each
        // worker count starts from 0.
        std::atomic<uint64_t> taken{0};
        frame.fragments_taken = &taken;
        render_frame(frame);
        // Without this check the comparisons could pass on the plain path alone and say nothing
        // about the forest.
        EXPECT_GT(taken.load(), 0u) << "the forest of unshaded pixels was used";
        EXPECT_EQ(banded.frame, whole.frame);
        EXPECT_EQ(banded.zbuffer, whole.zbuffer);
        EXPECT_EQ(banded.shadow, whole.shadow);
    }
}

}  // namespace
