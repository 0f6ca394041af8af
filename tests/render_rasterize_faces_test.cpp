// The raster pass: culling, bands and workers, per-vertex inputs, the line and point
// models and the draw-model table.
#include <gtest/gtest.h>

#include <random>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "maps/map_generators.h"
#include "render/draw_models.h"
#include "render/frame_inputs.h"
#include "render/line_models.h"
#include "render/raster_inputs.h"
#include "render/rasterize_faces.h"
#include "render_fixture.h"
#include "services/worker_group.h"

namespace {

// One triangle with its view arrays set directly (placed screen coordinates).
void one_face(FrameFixture& f, Float3 a, Float3 b, Float3 c, float normal_z) {
    TestMesh& m = f.mesh;
    m.vertices = {a, b, c};
    m.faces = {Face{0, 1, 2}};
    // wire() comes once the vertices and faces are in place and before the normals are written,
    // which are indexed from here on.
    m.wire();
    m.vertex_normals[0] = m.vertex_normals[1] = m.vertex_normals[2] = Float3{0, 0, -1};
    m.face_normals[0] = Float3{0, 0, normal_z};
    // This comes last so that the view arrays are set from the normals written above.
    m.set_view_from_object();
}

// A closed ring of small triangles over the view (fixed, generated) for the worker tests.
void fan_mesh(FrameFixture& f) {
    TestMesh& m = f.mesh;
    m.vertices.clear();
    m.faces.clear();
    const int n = 40;
    // Vertex 0 is the hub shared by all faces. It lies off the pixel grid, so the spokes do not
    // start on whole coordinates.
    m.vertices.push_back(Float3{32.3f, 31.7f, 5.0f});
    for (int i = 0; i < n; ++i) {
        double t = 2 * M_PI * i / n;
        // The rim is an ellipse with radii 40 and 29 around (32, 32). It reaches from x = -8 to
        // 72, past both sides of a 64-wide view, but stays within y 3 to 61. The depth swings
        // between -20 and 20, three times round the ring.
        m.vertices.push_back(
            Float3{float(32 + 40 * std::cos(t)), float(32 + 29 * std::sin(t)), float(20 * std::sin(3 * t))});
    }
    // The modulo closes the ring: for i = 39 the face is {0, 40, 1}.
    for (int i = 0; i < n; ++i) m.faces.push_back(Face{0, uint32_t(1 + i), uint32_t(1 + (i + 1) % n)});
    m.wire();
    for (int i = 0; i <= n; ++i) {
        double t = 0.7 * i;
        Float3 nrm{float(0.6 * std::cos(t)), float(0.6 * std::sin(t)), -0.8f};
        m.vertex_normals[size_t(i)] = nrm;
    }
    for (size_t i = 0; i < m.vertices.size(); ++i)
        m.tex_coords[i] = TexCoord{int16_t(i * 11), int16_t(i * 7)};
    // Faces 0, 3, 6 up to 39 get a positive normal, so culling removes 14 of the 40 faces and
    // leaves 26.
    for (int i = 0; i < n; ++i) m.face_normals[size_t(i)] = Float3{0, 0, (i % 3 == 0) ? 0.5f : -0.5f};
    m.set_view_from_object();
}

TEST(RasterizeFaces, CullingSkipsPositiveZeroAndDrawsNegativeZero) {
    // A control value of 0 turns culling on. -0.0f compares equal to +0.0f, so a plain comparison
    // with zero could not tell the first two cases apart; what decides is the sign bit.
    struct Case {
        float normal_z;
        int culling;
        bool drawn;
    } cases[] = {{+0.0f, 0, false}, {-0.0f, 0, true}, {0.3f, 0, false},
                 {-0.3f, 0, true},  {+0.0f, 1, true}, {0.3f, 1, true}};
    for (const Case& k : cases) {
        FrameFixture f;
        f.set_model(2);
        f.controls[CTRL_CULLING].value = uint8_t(k.culling);
        one_face(f, {5, 5, 1}, {40, 5, 1}, {5, 40, 1}, k.normal_z);
        FrameContext frame = f.context();
        rasterize_faces(frame, ALL_PARTS);
        // Pixel (10, 10) lies well inside the triangle, so the result does not depend on how its
        // edges are rounded.
        EXPECT_EQ(f.drawn(10, 10), k.drawn) << k.normal_z << " culling " << k.culling;
    }
}

TEST(RasterizeFaces, FaceAcrossBandBoundariesIsDrawnByEachBandInItsRows) {
    for (int model : {0, 1, 2, 3, 5}) {
        FrameFixture f;
        f.set_model(model);
        one_face(f, {4, 10, 1}, {50, 20, 1}, {8, 50, 1}, -1);
        FrameContext frame = f.context();
        frame.workers = 1;
        const int shares = raster_share_count(frame);
        ASSERT_GE(shares, 3) << "the face should cross at least two band boundaries";
        // Row 10 holds only the top vertex (a zero-width span); the tip rows near y = 50 may
        // truncate to zero width too.
        for (int k = 0; k < shares; ++k) {
            // The colours are cleared before each share, so any pixel found afterwards was written
            // by band k alone.
            std::fill(f.frame.begin(), f.frame.end(), 0);
            rasterize_faces(frame, k);
            const RasterBand band = raster_band(DrawModel(model), k, shares, 64, 64);
            for (int y = 0; y < 64; ++y) {
                bool drawn = false;
                for (int x = 0; x < 64; ++x) drawn = drawn || f.drawn(x, y);
                const bool in_band = y >= band.ymin && y < band.ymax;
                // Nothing may appear outside the band or outside the face's rows. Inside a band,
                // rows 10, 48 and 49 fall under neither this check nor the next, because a span
                // there may have zero width.
                if (!in_band || y < 10 || y >= 50) {
                    EXPECT_FALSE(drawn) << "model " << model << " band " << k << " row " << y;
                }
                if (in_band && y >= 11 && y < 48) {
                    EXPECT_TRUE(drawn) << "model " << model << " band " << k << " row " << y;
                }
            }
        }
    }
}

// Each worker count with and without the frame's front end (per-vertex inputs and face
// bins), and with culling on and off.
TEST(RasterizeFaces, AnyNumberOfWorkersGivesThePixelsOfOneCall) {
    // The loops give 2 x 2 x 5 x 13 = 260 combinations, each compared with its own single pass.
    for (int culling : {0, 1})
        for (bool binned : {false, true})
            for (int workers : {1, 2, 3, 4, 8})
                for (int model : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 15, 16, 21}) {
                    SCOPED_TRACE("workers " + std::to_string(workers) + (binned ? " binned" : "") +
                                 " culling " + std::to_string(culling));
                    FrameFixture threaded, single;
                    // Both fixtures get the same model, mesh and cleared depths, so only the way
                    // the work is split can cause a difference.
                    for (FrameFixture* f : {&threaded, &single}) {
                        f->set_model(model);
                        fan_mesh(*f);
                        // The clear value must match the depth format of the model: fixed point
                        // for the integer models, float bits for the others.
                        f->clear_depth(model_uses_integer_depth(DrawModel(model)) ? Z_CLEAR_FIXED
                                                                                  : Z_CLEAR_FLOAT_BITS);
                        std::fill(f->aux.begin(), f->aux.end(), Z_CLEAR_FLOAT_BITS);
                    }
                    threaded.controls[CTRL_CULLING].value = single.controls[CTRL_CULLING].value =
                        uint8_t(culling);
                    FrameContext a = threaded.context(), b = single.context();
                    a.workers = workers;
                    FrameInputs inputs;
                    if (binned) {
                        a.inputs = &inputs;
                        // The front end runs to its end before the group starts, because the
                        // workers read the inputs it fills.
                        prepare_frame_inputs(a);
                        // Models that do not bin faces leave ready false, and their shares must
                        // give the right pixels without the bins.
                        EXPECT_EQ(inputs.ready, model_bins_faces(DrawModel(model)));
                    }
                    // Every share index from 0 to the share count must be run once, since a share
                    // draws only its own part of the view.
                    run_worker_group(raster_share_count(a), [&a](int k) { rasterize_faces(a, k); });
                    rasterize_faces(b, ALL_PARTS);
                    EXPECT_EQ(threaded.frame, single.frame) << "model " << model;
                    // Depths are compared as well, because a wrong depth can hide behind an equal
                    // colour.
                    EXPECT_EQ(threaded.zbuffer, single.zbuffer) << "model " << model;
                    // Drawn pixels: a changed colour or depth (the lit models may shade black with the
                    // fixture's zero lights).
                    const uint32_t clear =
                        model_uses_integer_depth(DrawModel(model)) ? Z_CLEAR_FIXED : Z_CLEAR_FLOAT_BITS;
                    int drawn = 0;
                    // A pixel counts once if its colour or its depth has changed, so a face shaded
                    // black still counts.
                    for (size_t i = 0; i < single.frame.size(); ++i)
                        drawn += single.frame[i] != 0 || single.zbuffer[i] != clear;
                    // Two empty pictures would also be equal; this makes sure that there was
                    // something to compare.
                    EXPECT_GT(drawn, 1000) << "model " << model;
                }
}

// The fan's edges (spokes and rim, some reaching out of the view), a long edge across
// it, an edge with an index past the vertices and a repeated edge that draws over itself.
void fan_edges(FrameFixture& f) {
    TestMesh& m = f.mesh;
    // Vertex 0 is the hub, so n is the index of the last vertex: 40 for the plain fan, and 16440
    // when the extra points of model 14 have been added.
    const uint32_t n = uint32_t(m.vertices.size()) - 1;
    m.edges.clear();
    for (uint32_t i = 1; i <= n; ++i) {
        m.edges.push_back(Edge{0, i});
        // The lower index goes first, also where the rim closes: for i = n = 40 the neighbour is 1
        // + 40 % 40 = 1, which gives the edge {1, 40}.
        m.edges.push_back(Edge{std::min(i, 1 + i % n), std::max(i, 1 + i % n)});
    }
    m.edges.push_back(Edge{3, 23});
    // For the plain fan this names vertex 45 where the last one is 40. The edge has to be skipped,
    // with or without bins.
    m.edges.push_back(Edge{2, n + 5});
    m.edges.push_back(Edge{0, 7});
    // The pointer and count are set after the last push_back, which may have moved the array.
    // wire() ran before these edges existed, so the object has to be pointed at them here.
    m.object.edges = m.edges.data();
    m.object.edge_count = uint32_t(m.edges.size());
}

// The line and point models in bands on any number of workers, walking every edge or from
// the frame's bins, give the pixels and depths of one pass over the whole view.
TEST(RasterizeFaces, LineModelsOnAnyNumberOfWorkersGiveThePixelsOfOneCall) {
    for (bool binned : {false, true})
        for (int workers : {1, 2, 3, 4})
            for (int model : {9, 11, 12, 13, 14}) {
                SCOPED_TRACE("model " + std::to_string(model) + " workers " + std::to_string(workers) +
                             (binned ? " binned" : ""));
                // Model 14 bins its points only when there are many.
                const bool many_points = model == 14 && binned;
                FrameFixture threaded, single;
                for (FrameFixture* f : {&threaded, &single}) {
                    f->set_model(model);
                    fan_mesh(*f);
                    if (many_points) {
                        // x takes the values 0 to 65 less 1.3 and y the values 0 to 66 less 1.6,
                        // so some points round to pixels outside the view. The pairs repeat every
                        // 66 x 67 = 4422 points, so 16400 points put several on each position.
                        for (int i = 0; i < 16400; ++i)
                            f->mesh.vertices.push_back(
                                Float3{float((i * 7) % 66) - 1.3f, float((i * 13) % 67) - 1.6f, 0.0f});
                        // The extra vertices may have moved and outgrown the arrays wired by
                        // fan_mesh, so the object and its view arrays are set up again.
                        f->mesh.wire();
                        f->mesh.set_view_from_object();
                    }
                    fan_edges(*f);
                    f->clear_depth(model_uses_integer_depth(DrawModel(model)) ? Z_CLEAR_FIXED
                                                                              : Z_CLEAR_FLOAT_BITS);
                }
                FrameContext a = threaded.context(), b = single.context();
                a.workers = workers;
                FrameInputs inputs;
                if (binned) {
                    a.inputs = &inputs;
                    // The line and point models have bins of their own, filled here in place of
                    // the face inputs.
                    bin_frame_lines(a);
                    ASSERT_TRUE(inputs.lines.ready);
                }
                const int shares = raster_share_count(a);
                // The bands are four per worker, so 3 workers give 12. Model 14 without bins gets
                // one share per worker.
                EXPECT_EQ(shares, model == 14 && !many_points ? workers : 4 * workers);
                // j counts places in the drawing order, and line_band_in_draw_order turns it into
                // the band to draw. The count must be the one used for the split, so it is
                // captured rather than worked out again.
                run_worker_group(shares, [&a, shares](int j) {
                    rasterize_faces(a, line_band_in_draw_order(a, shares, j));
                });
                rasterize_faces(b, ALL_PARTS);
                EXPECT_EQ(threaded.frame, single.frame);
                EXPECT_EQ(threaded.zbuffer, single.zbuffer);
                int drawn = 0;
                for (uint32_t p : single.frame) drawn += p != 0;
                // The plain fan has 41 vertices and model 14 draws at most one pixel for each, so
                // its threshold has to be far lower.
                EXPECT_GT(drawn, model == 14 ? 20 : 300);
            }
}

// A view of fewer rows than bands: most bands hold no row, and the faces binned for the
// others still give the pixels of one call.
TEST(RasterizeFaces, BandsWithoutRowsKeepThePixelsOfOneCall) {
    for (int model : {0, 2, 5, 10, 15, 16}) {
        // The fan is laid out for 64 rows, so a 12-row view shows only its upper end and most
        // faces reach past the bottom.
        FrameFixture threaded(64, 12), single(64, 12);
        for (FrameFixture* f : {&threaded, &single}) {
            f->set_model(model);
            fan_mesh(*f);
            f->clear_depth(model_uses_integer_depth(DrawModel(model)) ? Z_CLEAR_FIXED : Z_CLEAR_FLOAT_BITS);
            std::fill(f->aux.begin(), f->aux.end(), Z_CLEAR_FLOAT_BITS);
        }
        FrameContext a = threaded.context(), b = single.context();
        a.workers = 16;
        FrameInputs inputs;
        a.inputs = &inputs;
        prepare_frame_inputs(a);
        ASSERT_TRUE(inputs.ready);
        // More shares than the 12 rows means that at least one band has no row at all.
        ASSERT_GT(raster_share_count(a), 12);
        run_worker_group(raster_share_count(a), [&a](int k) { rasterize_faces(a, k); });
        rasterize_faces(b, ALL_PARTS);
        EXPECT_EQ(threaded.frame, single.frame) << "model " << model;
        EXPECT_EQ(threaded.zbuffer, single.zbuffer) << "model " << model;
    }
}

// Models 17 to 19, whole frames: their pre-pass and raster pass in tiles, or in strips of
// rows whose pre-pass reads the strips' face bins, give the pixels and depths of one
// worker walking every face.
TEST(RenderFrame, PrePassModelsDrawTheSameInTilesAndStrips) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coord(-1.3f, 1.3f), normal(-1.0f, 1.0f);
    // The mesh is drawn from the shared generator, so two calls give the same mesh only if the
    // generator is seeded alike before each.
    auto random_mesh = [&](FrameFixture& f) {
        TestMesh& m = f.mesh;
        m.vertices.clear();
        m.faces.clear();
        for (int i = 0; i < 240; ++i)
            m.vertices.push_back(Float3{coord(random), coord(random), coord(random)});
        for (uint32_t i = 0; i + 2 < 240; i += 3) m.faces.push_back(Face{i, i + 1, i + 2});
        m.faces.push_back(Face{0, 5, 250});  // a missing vertex: never drawn
        m.wire();
        for (Float3& n : m.vertex_normals) n = Float3{normal(random), normal(random), -0.7f};
        for (size_t i = 0; i < m.tex_coords.size(); ++i)
            m.tex_coords[i] = TexCoord{int16_t(i * 13), int16_t(i * 5)};
        // Every third face, starting with face 0, has a positive normal and is culled. Face 80,
        // the one with the missing vertex, gets -0.5, so culling is not what keeps it out.
        for (size_t i = 0; i < m.faces.size(); ++i) m.face_normals[i] = Float3{0, 0, i % 3 ? -0.5f : 0.5f};
        init_light_tables(*f.maps);
        normalize_light_directions(*f.maps);
    };
    const uint32_t seed = 77;
    for (int model : {17, 18, 19})
        for (int culling : {0, 1}) {  // the control's value: 0 on, 1 off
            FrameFixture reference(150, 230);
            // The seed is set again before each mesh, here and in the worker loop, so the
            // reference and every other fixture hold the same triangles.
            random.seed(seed);
            random_mesh(reference);
            reference.set_model(model);
            reference.controls[CTRL_CULLING].value = uint8_t(culling);
            FrameContext r = reference.context();
            // One worker and no inputs make this the plain walk over all faces that the other runs
            // are compared with.
            r.workers = 1;
            render_frame(r);
            int drawn = 0, deep = 0;
            for (uint32_t p : reference.frame) drawn += p != 0;
            // The depth count shows that the depth buffer was really written, so comparing it
            // below means something.
            for (uint32_t z : reference.zbuffer) deep += z != Z_CLEAR_FLOAT_BITS;
            EXPECT_GT(drawn, 3000) << model;
            EXPECT_GT(deep, 3000) << model;
            for (int workers : {2, 3, 8}) {
                SCOPED_TRACE("model " + std::to_string(model) + " culling " + std::to_string(culling) +
                             " workers " + std::to_string(workers));
                // A new fixture for each worker count keeps colours and depths of the previous run
                // out of this one.
                FrameFixture f(150, 230);
                random.seed(seed);
                random_mesh(f);
                f.set_model(model);
                f.controls[CTRL_CULLING].value = uint8_t(culling);
                FrameContext a = f.context();
                // With culling on there is one share per worker. With it off the count is the
                // larger of the workers and 230 / 32 = 7, so 2 and 3 workers give 7 shares and 8
                // workers give 8.
                a.workers = workers;
                FrameInputs inputs;
                a.inputs = &inputs;
                render_frame(a);
                // Culling off: strips of about 32 rows, at least one per worker.
                EXPECT_EQ(culling == 0 ? workers : std::max(workers, 230 / 32), raster_share_count(a));
                EXPECT_EQ(reference.frame, f.frame);
                EXPECT_EQ(reference.zbuffer, f.zbuffer);
            }
        }
}

TEST(RasterizeFaces, FlatAndGouraudUseTheLightMapAtTheNormalCoordinates) {
    // Light map texel = row * 512 + column: a normal (0.2, -0.4, -0.89) addresses column
    // round(0.2 * 255 + 255) = 306 and row round(-0.4 * 255 + 255) = 153.
    const Float3 n{0.2f, -0.4f, -0.89f};
    // 153 * 512 + 306 = 78642. The texel's value equals its index, so the colour on screen tells
    // which texel was read.
    const uint32_t texel = 153u * 512u + 306u;
    for (int model : {1, 2}) {
        FrameFixture f;
        f.set_model(model);
        one_face(f, {5, 5, 1}, {40, 5, 1}, {5, 40, 1}, -1);
        // All three normals are equal, so the mean taken for a flat face and the values
        // interpolated across a smooth one lead to the same texel. They are set after one_face,
        // which would otherwise replace them.
        f.mesh.view_vertex_normals[0] = f.mesh.view_vertex_normals[1] = f.mesh.view_vertex_normals[2] = n;
        FrameContext frame = f.context();
        rasterize_faces(frame, ALL_PARTS);
        // The top byte is masked off because only the three colour bytes come from the map entry.
        const uint32_t bgr = f.frame[10 * 64 + 10] & 0x00FFFFFF;
        EXPECT_EQ(bgr, texel & 0x00FFFFFF) << "model " << model;
    }
}

TEST(RasterizeFaces, LineModelDrawsOnlyEdgesInsideTheLineBounds) {
    // Model 13: an endpoint at x = W is outside the view; x = 1 is inside the view but
    // below draw_line's bound of 2; both edges are dropped whole.
    struct Case {
        float x0, y0, x1, y1;
        bool drawn;
    } cases[] = {{10, 10, 64, 20, false},    {1, 10, 30, 20, false},    {10, 10, 30, 20, true},
                 {10, 63.6f, 30, 20, false}, {10, 63.4f, 30, 20, true}, {10, 10, 63.4f, 20, true}};
    // Coordinates are rounded before the bounds test: 63.6 becomes 64, the first position outside,
    // while 63.4 becomes 63, the last one inside.
    for (const Case& k : cases) {
        FrameFixture f;
        f.set_model(13);
        TestMesh& m = f.mesh;
        m.vertices = {{k.x0, k.y0, 0}, {k.x1, k.y1, 0}};
        m.edges = {Edge{0, 1}};
        m.wire();
        m.set_view_from_object();
        FrameContext frame = f.context();
        rasterize_faces(frame, ALL_PARTS);
        int drawn = 0;
        for (uint32_t p : f.frame) {
            drawn += p != 0;
            if (p != 0) {
                EXPECT_EQ(p, 0x00FF00u);
            }
        }
        EXPECT_EQ(drawn > 0, k.drawn) << k.x0 << "," << k.y0 << " - " << k.x1 << "," << k.y1;
    }
}

TEST(RasterizeFaces, NodeModelRoundsVerticesToPixels) {
    FrameFixture f;
    f.set_model(14);
    TestMesh& m = f.mesh;
    // x = W - 0.4 rounds to W (outside); x = -0.4 rounds to 0 (drawn); 2.5 rounds to 2.
    m.vertices = {{63.6f, 5, 0}, {-0.4f, 6, 0}, {2.5f, 7.5f, 0}, {10, -0.6f, 0}};
    m.wire();
    m.set_view_from_object();
    FrameContext frame = f.context();
    rasterize_faces(frame, ALL_PARTS);
    EXPECT_EQ(f.frame[6 * 64 + 0], 0x00FFFFFFu);
    // Both coordinates are ties and go to the even side: 2.5 to column 2 and 7.5 to row 8.
    EXPECT_EQ(f.frame[8 * 64 + 2], 0x00FFFFFFu);
    int drawn = 0;
    for (uint32_t p : f.frame) drawn += p != 0;
    // Only two of the four vertices remain: 63.6 rounds to column 64 and -0.6 to row -1, both
    // outside the view.
    EXPECT_EQ(drawn, 2);
}

TEST(RasterizeFaces, EmptyOrMissingArraysDrawNothing) {
    for (int model = 0; model < DRAW_MODEL_COUNT; ++model) {
        FrameFixture f;
        f.set_model(model);
        f.mesh.wire();  // no vertices, no faces
        FrameContext frame = f.context();
        rasterize_faces(frame, ALL_PARTS);
        one_face(f, {5, 5, 1}, {40, 5, 1}, {5, 40, 1}, -1);
        // The face is still counted while its arrays are null, so a model has to check the
        // pointers and cannot rely on the counts alone.
        f.mesh.object.view_vertices = nullptr;
        f.mesh.object.view_vertex_normals = nullptr;
        f.mesh.object.tex_coords = nullptr;
        rasterize_faces(frame, ALL_PARTS);
        for (uint32_t p : f.frame) ASSERT_EQ(p, 0u) << "model " << model;
    }
}

TEST(RasterInputs, FourLaneConversionsMatchPlainTwins) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The values cover both zeros, ties, the largest float below one half, both sides of the
    // 16-bit limits, numbers beyond 32 bits and NaN.
    const float values[] = {0.0f,        -0.0f, 0.5f,   1.5f,     2.5f,      -0.5f,     -1.5f,
                            0.49999997f, 10.4f, -10.6f, 32767.4f, 32767.6f,  -32768.6f, 1e9f,
                            -1e9f,       3e9f,  -3e9f,  nan,      70000.25f, -70000.5f};
    std::vector<uint32_t> light_map(MAP_TEXELS);
    // Multiplying by an odd number modulo 2^32 maps different indices to different values, so
    // reading a wrong texel cannot go unnoticed.
    for (size_t i = 0; i < light_map.size(); ++i) light_map[i] = uint32_t(i) * 2654435761u;
    for (float x : values)
        for (float y : values) {
            const float z = x * 0.75f - y;
            // A four-lane load from a three-float vector also reads the float after it. The second
            // element keeps that read inside the array, and the alignment suits a 16-byte load.
            alignas(16) Float3 v[2] = {{x, y, z}, {0, 0, 0}};
            VertexScreen simd = vertex_screen(&v[0]), plain = vertex_screen_plain(v[0]);
            EXPECT_EQ(simd.point.x, plain.point.x) << x;
            EXPECT_EQ(simd.point.y, plain.point.y) << y;
            EXPECT_EQ(simd.depth, plain.depth) << z;
            // Dividing by 40000 brings the smaller inputs down to the size of a unit normal, while
            // 1e9 and 3e9 still land far outside the map.
            alignas(16) Float3 n[2] = {{x / 40000.0f, y / 40000.0f, 0}, {0, 0, 0}};
            TexelPair a = normal_coordinates(&n[0]), b = normal_coordinates_plain(n[0]);
            EXPECT_EQ(a.u, b.u);
            EXPECT_EQ(a.v, b.v);
            // Coordinates inside the map, past its edges and saturated, each texel distinct.
            for (float scale : {40000.0f, 300.0f, 1.0f}) {
                alignas(16) Float3 m[2] = {{x / scale, y / scale, z}, {0, 0, 0}};
                const int16_t depth = int16_t(int32_t(x) ^ int32_t(y));
                const VertexColorDepth c = light_map_colour(light_map.data(), &m[0], depth),
                                       d = light_map_colour_plain(light_map.data(), &m[0], depth);
                // The whole records are compared byte by byte, so the colour bytes and the depth
                // must all agree.
                EXPECT_EQ(std::memcmp(&c, &d, sizeof c), 0) << x << ", " << y << " / " << scale;
            }
        }
    // Ties go to even; x and y saturate; the depth keeps the low 16 bits.
    VertexScreen s = vertex_screen_plain(Float3{2.5f, 40000.0f, 65537.0f});
    // 2.5 goes to the even 2, 40000 stops at 32767, and 65537 = 65536 + 1 keeps only the 1.
    EXPECT_EQ(s.point.x, 2);
    EXPECT_EQ(s.point.y, 32767);
    EXPECT_EQ(s.depth, 1);
    s = vertex_screen_plain(Float3{-3.5f, -1e9f, -1.5f});
    EXPECT_EQ(s.point.x, -4);
    EXPECT_EQ(s.point.y, -32768);
    EXPECT_EQ(s.depth, -2);
}

TEST(RasterInputs, SpotLightAtTheVertexGivesTheDiffuseTriple) {
    LightRecord light{};
    light.diffuse[0] = 40;
    light.diffuse[1] = 50;
    light.diffuse[2] = 60;
    light.ambient[0] = light.ambient[1] = light.ambient[2] = 100;
    light.specular[0] = light.specular[1] = light.specular[2] = 100;
    const float spot[3] = {10, 20, 30};
    // The point lies exactly on the spot, so there is no direction to it. The ambient and specular
    // values of 100 must not appear in the result.
    VertexColorDepth c = spot_light_colour(light, spot, Float3{10, 20, 30}, Float3{0, 0, -1}, 7);
    // Diffuse entries 0, 1 and 2 go to green, red and blue, so the triple 40, 50, 60 comes back as
    // blue 60, green 40, red 50. The depth passes through unchanged.
    EXPECT_EQ(c.blue, 60);
    EXPECT_EQ(c.green, 40);
    EXPECT_EQ(c.red, 50);
    EXPECT_EQ(c.depth, 7);
    // Facing the spot: c = 1, s = 1, w = min(255, D + A + S).
    c = spot_light_colour(light, spot, Float3{10, 20, 40}, Float3{0, 0, -1}, 0);
    // Blue would be 60 + 100 + 100 = 260 and is held at 255; green is 40 + 200 = 240 and fits.
    EXPECT_EQ(c.blue, 255);
    EXPECT_EQ(c.green, 240);
    // At 60 degrees: c = 0.5, s = 2^-32: 40 + 50 + tiny rounds to 90.
    light.diffuse[0] = 40;
    // The way to the spot is (0, sqrt 3, -1) with length 2, and its product with the normal is 1,
    // so the cosine is 1 / 2. Half of the ambient 100 gives the 50 in the sum.
    c = spot_light_colour(light, spot, Float3{10, 20 - std::sqrt(3.0f), 31}, Float3{0, 0, -1}, 0);
    EXPECT_EQ(c.green, 90);
}

TEST(RasterInputs, FaceColourUsesTheMeanNormalAndSetsByteThree) {
    std::vector<uint32_t> map(MAP_TEXELS);
    // Each entry holds its own index, so the returned colour names the texel that was read.
    for (uint32_t i = 0; i < uint32_t(MAP_TEXELS); ++i) map[i] = i;
    // Mean (0.5, -0.5): column 382.5 and row 127.5, both ties, round to even: 382, 128.
    const uint32_t c =
        face_colour(map.data(), Float3{0.75f, 0, -1}, Float3{0.75f, -0.75f, -1}, Float3{0, -0.75f, -1});
    // The index is 128 * 512 + 382 = 65918. Rounding ties upwards would give column 383 instead,
    // so this also fixes the rounding rule.
    EXPECT_EQ(c, 0xFF000000u | (128u * 512u + 382u));
}

// Normals of every size, ties of the mean, values past the 16-bit range and the 32-bit
// one, infinities and NaN: the two-lane face colour reads the texel of the plain form.
TEST(RasterInputs, FaceColourEqualsItsPlainTwin) {
    std::vector<uint32_t> map(MAP_TEXELS);
    for (uint32_t i = 0; i < uint32_t(MAP_TEXELS); ++i) map[i] = i * 2654435761u;
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float specials[] = {0.0f,    -0.0f, 0.5f,  -0.5f, 1.0f,   -1.0f, 1.5f / 255.0f, 200.0f,
                              -200.0f, 1e7f,  -1e7f, 3e38f, -3e38f, inf,   -inf,          nan};
    std::mt19937 rng(18);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // The range matches the sixteen entries of specials, so a change to that list needs a change
    // here.
    std::uniform_int_distribution<int> pick(0, 15);
    for (int i = 0; i < 20000; ++i) {
        Float3 n[3];
        for (Float3& v : n) {
            v = Float3{unit(rng), unit(rng), unit(rng)};
            // One iteration in four puts special values into x and another into y, in all three
            // normals. The remaining half keeps ordinary values.
            if (i % 4 == 0) v.x = specials[pick(rng)];
            if (i % 4 == 1) v.y = specials[pick(rng)];
        }
        // i % 8 == 2 falls among the iterations without special values, so these equal normals are
        // ordinary ones.
        if (i % 8 == 2) n[1] = n[2] = n[0];  // a mean of equal normals
        ASSERT_EQ(face_colour(map.data(), n[0], n[1], n[2]), face_colour_plain(map.data(), n[0], n[1], n[2]))
            << i << ": " << n[0].x << " " << n[0].y << " / " << n[1].x << " " << n[1].y << " / " << n[2].x
            << " " << n[2].y;
    }
}

TEST(RasterInputs, DoubleRoundingEqualsItsPlainTwin) {
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[] = {
        0.0,          -0.0,          0.5,           1.5,           2.5,
        -0.5,         -1.5,          382.5,         127.5,         510.49999999,
        1e-300,       2147483646.5,  2147483647.0,  2147483647.4,  2147483647.5,
        2147483648.0, -2147483648.0, -2147483648.4, -2147483648.5, -2147483649.0,
        1e19,         -1e19,         inf,           -inf,          std::numeric_limits<double>::quiet_NaN()};
    // The cases crowd around the 32-bit limits: 2147483647.4 still rounds to the largest value,
    // while 2147483647.5 rounds past it.
    for (double v : cases) EXPECT_EQ(round_to_int32(v), round_to_int32_plain(v)) << v;
    EXPECT_EQ(round_to_int32(2.5), 2);
    EXPECT_EQ(round_to_int32(-1.5), -2);
    // A result that does not fit becomes INT32_MIN, also when the input is too large on the
    // positive side.
    EXPECT_EQ(round_to_int32(2147483648.0), INT32_MIN);
}

TEST(DrawModels, NamesAreThirtySixCharactersAndTheTableIsComplete) {
    EXPECT_EQ(std::string(draw_model_name(0)), "Shadow + spot light                 ");
    EXPECT_EQ(std::string(draw_model_name(13)), "Simple line without z coord. interp.");
    EXPECT_EQ(std::string(draw_model_name(21)), "Fur rendering                       ");
    // The range starts at -1 and includes DRAW_MODEL_COUNT, so a number just outside the table
    // must also give a text of 36 characters.
    for (int m = -1; m <= DRAW_MODEL_COUNT; ++m) EXPECT_EQ(std::strlen(draw_model_name(m)), 36u) << m;
    for (int m = 0; m < DRAW_MODEL_COUNT; ++m) EXPECT_NE(draw_model_name(m)[0], ' ') << m;
    const int integer_models[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 11, 12};
    int count = 0;
    for (int m = 0; m < DRAW_MODEL_COUNT; ++m) count += model_uses_integer_depth(DrawModel(m));
    // The list has eleven entries and each is checked below, so a total of eleven means that no
    // other model uses integer depth.
    EXPECT_EQ(count, 11);
    for (int m : integer_models) EXPECT_TRUE(model_uses_integer_depth(DrawModel(m))) << m;
}

TEST(RasterBands, BandsAndTilesSplitTheView) {
    // View 64 x 63: bands share the 62 rows of two half-height bands, tiles all 63 rows.
    struct Case {
        DrawModel model;
        int k, shares;
        // The order is first row, end row, first column, end column, with both ends excluded.
        // Limits are rounded down: band 1 of 3 over 62 rows runs from 62 / 3 = 20 to 124 / 3 = 41,
        // and tile 3 of 4 over 63 rows starts at 189 / 4 = 47.
        RasterBand expected;
    } cases[] = {
        {DrawModel::Gouraud, 0, 2, {0, 31, 0, 64}},
        {DrawModel::Gouraud, 1, 2, {31, 62, 0, 64}},
        {DrawModel::Gouraud, 0, 1, {0, 62, 0, 64}},
        {DrawModel::Flat, 1, 3, {20, 41, 0, 64}},
        {DrawModel::Flat, 2, 3, {41, 62, 0, 64}},
        {DrawModel::Gouraud, 7, 8, {54, 62, 0, 64}},
        {DrawModel::Phong, 0, 1, {0, 63, 0, 64}},
        {DrawModel::Phong, 1, 2, {31, 63, 0, 64}},
        {DrawModel::GlassTexture, 3, 4, {47, 63, 0, 64}},
        {DrawModel::SimpleLine, 1, 4, {15, 31, 0, 64}},
        {DrawModel::Fur, 1, 2, {0, 31, 32, 64}},
        {DrawModel::Fur, 2, 8, {31, 63, 0, 32}},
        // Model 10's bands take every row, the odd last one too.
        {DrawModel::FlatFloatDepth, 0, 8, {0, 7, 0, 64}},
        {DrawModel::FlatFloatDepth, 7, 8, {55, 63, 0, 64}},
    };
    // The Fur cases follow another pattern: the view is cut into quarters, with part 1 at the
    // upper right and part 2 at the lower left. These limits do not depend on the share count,
    // which is 2 in one case and 8 in the other.
    for (const Case& c : cases) {
        const RasterBand b = raster_band(c.model, c.k, c.shares, 64, 63);
        EXPECT_EQ(b.ymin, c.expected.ymin) << int(c.model) << " " << c.k << "/" << c.shares;
        EXPECT_EQ(b.ymax, c.expected.ymax) << int(c.model) << " " << c.k << "/" << c.shares;
        EXPECT_EQ(b.xmin, c.expected.xmin) << int(c.model) << " " << c.k << "/" << c.shares;
        EXPECT_EQ(b.xmax, c.expected.xmax) << int(c.model) << " " << c.k << "/" << c.shares;
    }
}

}  // namespace
