// Draw model 20: layer counting, fragment lists, rank weights, the store's life and the
// split over four workers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <set>
#include <string>

#include "raster_float_fixture.h"
#include "render/depth_peeling.h"
#include "render/depth_prepass.h"
#include "services/worker_group.h"

namespace {

// A placed mesh made of faces given in screen coordinates.
struct TestScene {
    std::vector<Float3> positions, normals;
    std::vector<Face> faces;
    std::vector<TexCoord> tex;
    MeshObject object;

    void add(Float3 a, Float3 b, Float3 c, Float3 normal = {0, 0, -1}) {
        const uint32_t base = uint32_t(positions.size());
        for (const Float3& p : {a, b, c}) {
            positions.push_back(p);
            normals.push_back(normal);
            tex.push_back(TexCoord{int16_t(int(p.x) & 511), int16_t(int(p.y) & 511)});
        }
        faces.push_back(Face{base, base + 1, base + 2});
    }
    // A face over the whole of a W x H view at depth z.
    void add_cover(int w, int h, float z) { add({-4, -4, z}, {float(3 * w), -4, z}, {-4, float(3 * h), z}); }
    const MeshObject& finish() {
        object.vertex_count = uint32_t(positions.size());
        object.face_count = uint32_t(faces.size());
        object.view_vertices = positions.data();
        object.view_vertex_normals = normals.data();
        object.faces = faces.data();
        object.tex_coords = tex.data();
        return object;
    }
};

struct PeelingView {
    int width, height;
    std::vector<uint32_t> frame, list_starts;
    std::vector<uint8_t> counts;
    std::vector<uint32_t> texture;
    std::array<LightShadingRecord, 3> lights;

    PeelingView(int w, int h, std::array<LightShadingRecord, 3> l,
                std::vector<uint32_t> map = uniform_texture(0x00FFFFFF))
        : width(w),
          height(h),
          frame(size_t(w) * h, 0),
          list_starts(size_t(w) * h, 0),
          counts(size_t(w) * h, 0),
          texture(std::move(map)),
          lights(l) {}
    PeelingFrame peeling(const MeshObject& object) {
        PeelingFrame f;
        f.object = &object;
        f.width = width;
        f.height = height;
        f.frame = frame.data();
        f.layer_count = counts.data();
        f.list_starts = list_starts.data();
        f.texture_map = texture.data();
        f.lights = lights.data();
        return f;
    }
    uint32_t pixel(int x, int y) const { return frame[size_t(y) * width + x] & 0xFFFFFF; }
};

// Plain aligned blocks that record what was asked for.
struct RecordingSource {
    std::vector<uint64_t> requests;
    int released = 0;
    bool fail = false;
    FragmentStoreSource source() {
        return FragmentStoreSource{[this](uint64_t bytes, const Feedback& feedback) -> void* {
                                       requests.push_back(bytes);
                                       if (fail) {
                                           feedback.message_box("Memory fail.");
                                           return nullptr;
                                       }
                                       return std::aligned_alloc(64, (bytes + 63) / 64 * 64);
                                   },
                                   [this](void* block) {
                                       ++released;
                                       std::free(block);
                                   }};
    }
};

struct RecordingFeedback {
    std::vector<std::string> messages;
    Feedback feedback() {
        Feedback f;
        f.message = [this](const char* text) { messages.push_back(text); };
        return f;
    }
};

// The span count against the pixel-by-pixel walk of the float setup: random faces, slivers
// one pixel high or wide, faces crossing row 0 and the view's edges, over the whole view and
// a band, and `amount` faces at once up to the saturation at 255.
TEST(DepthPeeling, SpanCountCoversThePixelsOfThePixelWalk) {
    auto faces = random_faces(70, 41, 33, 9);
    faces.push_back(flat_face(-5, 3, 50, 4, 20, 3, 1));     // one row
    faces.push_back(flat_face(7, -9, 8, 40, 7, 30, 1));     // one column
    faces.push_back(flat_face(0, -1, 40, 0, 12, 2, 1));     // over row 0
    faces.push_back(flat_face(30, 40, 30, 40, 30, 40, 1));  // a point
    for (const Quadrant band : {Quadrant{0, 33, 0, 41}, Quadrant{4, 21, 6, 29}})
        for (const auto& [amount, start] : {std::pair<uint8_t, uint8_t>{1, 0}, {7, 200}}) {
            std::vector<uint8_t> spans(41 * 33, start), pixels(41 * 33, start);
            for (const TestFace& f : faces) {
                count_layers_triangle_in(f.points, 41, band, spans.data(), amount);
                for (int a = 0; a < amount; ++a) {
                    std::vector<uint8_t> one(41 * 33, 0);
                    count_layers_triangle(f.points, 41, 33, one.data());
                    for (int y = band.ymin; y < band.ymax; ++y)
                        for (int x = band.xmin; x < band.xmax; ++x) {
                            uint8_t& c = pixels[size_t(y) * 41 + x];
                            if (one[size_t(y) * 41 + x] && c < 255) ++c;
                        }
                }
            }
            EXPECT_EQ(pixels, spans) << "amount " << int(amount) << " band " << band.xmin;
            EXPECT_GT(std::count_if(spans.begin(), spans.end(), [&](uint8_t c) { return c > start; }), 300);
            if (amount > 1) {
                EXPECT_GT(std::count(spans.begin(), spans.end(), uint8_t(255)), 100);
            }
        }
}

TEST(DepthPeeling, TwoSurfacesNearerAtFullWeightWithHighlightFartherAtNineTenths) {
    const auto lights = one_light({40, 60, 80}, {10, 10, 10}, {100, 0, 50});
    for (bool near_first : {true, false}) {
        TestScene scene;
        scene.add_cover(24, 16, near_first ? 10.0f : 20.0f);
        scene.add_cover(24, 16, near_first ? 20.0f : 10.0f);
        PeelingView view(24, 16, lights);
        RecordingSource store;
        RecordingFeedback messages;
        draw_depth_peeling(view.peeling(scene.finish()), messages.feedback(), 4, store.source());
        // near (150, 70, 140) * 255 >> 8 = (149, 69, 139); far (50, 70, 90) * 229.5 >> 8
        // = (44, 62, 80)
        EXPECT_EQ(0x00DB83C1u, view.pixel(5, 5)) << near_first;  // (193, 131, 219)
        EXPECT_EQ(0u, view.pixel(5, 0));                         // row 0 is never drawn
        EXPECT_TRUE(messages.messages.empty());
        EXPECT_EQ(1, store.released);
    }
}

TEST(DepthPeeling, TwelveSurfacesTheTenNearestCountFromFullWeightDownToATenth) {
    const auto lights = one_light({5, 5, 5}, {5, 5, 5}, {0, 0, 0});
    TestScene scene;
    for (int i : {7, 2, 11, 0, 5, 9, 1, 10, 3, 8, 6, 4}) scene.add_cover(16, 16, 10.0f + 5 * i);
    PeelingView view(16, 16, lights);
    RecordingSource store;
    draw_depth_peeling(view.peeling(scene.finish()), Feedback{}, 4, store.source());
    // rank r adds floor(10 * 255 * (10 - r) / 10 / 256) = 9 - r for r < 10.
    EXPECT_EQ(0x002D2D2Du, view.pixel(8, 8));
    EXPECT_EQ(12, view.counts[8 * 16 + 8]);
}

TEST(DepthPeeling, ListsHoldTheDepthsNearestFirstAndDropWhatDoesNotFit) {
    TestScene scene;
    for (float z : {30.0f, 10.0f, 20.0f}) scene.add_cover(8, 8, z);
    const MeshObject& object = scene.finish();
    PeelingView view(8, 8, starting_lights());
    PeelingFrame frame = view.peeling(object);
    EXPECT_EQ(uint64_t(3 * 8 * 7), count_fragment_layers(frame));
    view.counts[9] = 2;  // room for two of the three fragments at pixel (1, 1)
    build_fragment_lists(view.counts.data(), 8, 8, view.list_starts.data());
    std::vector<float> store(3 * 8 * 7, FRAGMENT_EMPTY);
    frame.store = store.data();
    for (uint32_t f = 0; f < object.face_count; ++f) {
        const Face& face = object.faces[f];
        const ScreenPoint points[3] = {placed_screen_point(scene.positions[face.a]),
                                       placed_screen_point(scene.positions[face.b]),
                                       placed_screen_point(scene.positions[face.c])};
        const float depths[3] = {scene.positions[face.a].z, scene.positions[face.b].z,
                                 scene.positions[face.c].z};
        insert_depth_triangle(points, depths, view_quadrant(ALL_PARTS, 8, 8), frame);
    }
    const float* at_1_0 = store.data() + view.list_starts[8];
    EXPECT_EQ((std::array<float, 3>{10, 20, 30}), (std::array<float, 3>{at_1_0[0], at_1_0[1], at_1_0[2]}));
    const float* at_1_1 = store.data() + view.list_starts[9];
    EXPECT_EQ(10.0f, at_1_1[0]);
    EXPECT_EQ(20.0f, at_1_1[1]);
    EXPECT_EQ(view.list_starts[9] + 2, view.list_starts[10]);  // lists follow each other
    EXPECT_EQ(NO_FRAGMENT_LIST, view.list_starts[0]);          // row 0: no list
}

TEST(DepthPeeling, NothingOnScreenObtainsNothingAndShowsNothing) {
    TestScene scene;
    scene.add({-50, 5, 10}, {-20, 5, 10}, {-30, 9, 10});
    scene.add({5, 40, 10}, {9, 60, 10}, {2, 50, 10});
    PeelingView view(16, 16, starting_lights());
    RecordingSource store;
    RecordingFeedback messages;
    draw_depth_peeling(view.peeling(scene.finish()), messages.feedback(), 4, store.source());
    EXPECT_TRUE(store.requests.empty());
    EXPECT_TRUE(messages.messages.empty());
    for (uint32_t p : view.frame) EXPECT_EQ(0u, p);
}

TEST(DepthPeeling, StoreThatCannotBeObtainedShowsMemoryFailAndDrawsNothing) {
    TestScene scene;
    scene.add_cover(16, 16, 10.0f);
    PeelingView view(16, 16, starting_lights());
    std::fill(view.list_starts.begin(), view.list_starts.end(), 0xABCDu);
    RecordingSource store;
    store.fail = true;
    RecordingFeedback messages;
    draw_depth_peeling(view.peeling(scene.finish()), messages.feedback(), 4, store.source());
    EXPECT_EQ(std::vector<std::string>{"Memory fail."}, messages.messages);
    EXPECT_EQ(0, store.released);
    for (uint32_t p : view.frame) EXPECT_EQ(0u, p);
    for (uint32_t s : view.list_starts) EXPECT_EQ(0xABCDu, s);
}

TEST(DepthPeeling, StoreStaysBoundedHoweverManySurfacesStack) {
    TestScene scene;
    for (int i = 0; i < 300; ++i) scene.add_cover(16, 12, 10.0f + 2 * i);
    PeelingView view(16, 12, one_light({5, 5, 5}, {5, 5, 5}, {0, 0, 0}));
    RecordingSource store;
    draw_depth_peeling(view.peeling(scene.finish()), Feedback{}, 4, store.source());
    EXPECT_EQ(255, view.counts[5 * 16 + 5]);  // the count saturates
    ASSERT_EQ(1u, store.requests.size());
    EXPECT_EQ(uint64_t(16 * 11) * PEEL_LIST_LIMIT * sizeof(float), store.requests[0]);
    EXPECT_EQ(0x002D2D2Du, view.pixel(5, 5));
}

// Frames through one cache keep its plan (tiles, screen points, face bins) from frame to
// frame: meshes of other sizes and other worker counts in turn, a larger view and back,
// each drawing what a frame without a cache draws.
TEST(DepthPeeling, KeptPlanDrawsWhatAFreshOneDraws) {
    const auto texture = random_texture(2);
    TestScene few, many;
    for (const TestFace& f : random_faces(8, 40, 30, 3))
        few.add({float(f.points[0].x), float(f.points[0].y), f.depths[0]},
                {float(f.points[1].x), float(f.points[1].y), f.depths[1]},
                {float(f.points[2].x), float(f.points[2].y), f.depths[2]}, f.normals[0]);
    for (const TestFace& f : random_faces(90, 40, 30, 4))
        many.add({float(f.points[0].x), float(f.points[0].y), f.depths[0]},
                 {float(f.points[1].x), float(f.points[1].y), f.depths[1]},
                 {float(f.points[2].x), float(f.points[2].y), f.depths[2]}, f.normals[0]);
    struct Step {
        TestScene* scene;
        int workers, width, height;
    };
    FragmentStoreCache cache;
    for (const Step& step : {Step{&many, 4, 40, 30}, Step{&few, 2, 40, 30}, Step{&many, 3, 40, 30},
                             Step{&many, 3, 40, 100}, Step{&few, 1, 40, 30}, Step{&many, 8, 40, 30}}) {
        PeelingView kept(step.width, step.height, starting_lights(), texture);
        PeelingFrame frame = kept.peeling(step.scene->finish());
        frame.store_cache = &cache;
        draw_depth_peeling(frame, Feedback{}, step.workers);
        PeelingView fresh(step.width, step.height, starting_lights(), texture);
        draw_depth_peeling(fresh.peeling(step.scene->finish()), Feedback{}, step.workers);
        EXPECT_EQ(fresh.frame, kept.frame) << step.workers << " workers, height " << step.height;
        EXPECT_GT(std::count_if(kept.frame.begin(), kept.frame.end(), [](uint32_t p) { return p; }), 100);
    }
    EXPECT_NE(nullptr, cache.plan);
    cache.drop();
    EXPECT_EQ(nullptr, cache.plan);
}

TEST(DepthPeeling, KeptStoreIsUsedAgainWhileItFitsAndReplacedWhenItDoesNot) {
    const auto lights = one_light({40, 60, 80}, {10, 10, 10}, {100, 0, 50});
    TestScene two, three;
    for (float z : {10.0f, 20.0f}) two.add_cover(24, 16, z);
    for (float z : {10.0f, 20.0f, 30.0f}) three.add_cover(24, 16, z);
    RecordingSource source;
    std::vector<uint32_t> first_frame;
    {
        FragmentStoreCache cache;
        for (TestScene* scene : {&two, &two, &three, &two}) {
            PeelingView view(24, 16, lights);
            PeelingFrame frame = view.peeling(scene->finish());
            frame.store_cache = &cache;
            draw_depth_peeling(frame, Feedback{}, 2, source.source());
            PeelingView fresh(24, 16, lights);
            draw_depth_peeling(fresh.peeling(scene->finish()), Feedback{}, 2);
            EXPECT_EQ(fresh.frame, view.frame);  // a kept store starts each frame empty
        }
        // Two slots per covered pixel, then three: one block each, the first released when
        // the second replaced it; the last frame fits in the larger block.
        const uint64_t covered = 24 * 15;
        EXPECT_EQ((std::vector<uint64_t>{2 * covered * 4, 3 * covered * 4}), source.requests);
        EXPECT_EQ(1, source.released);
        // A frame whose store can't be had shows the message and keeps no block.
        source.fail = true;
        cache.drop();
        EXPECT_EQ(2, source.released);
        RecordingFeedback messages;
        PeelingView view(24, 16, lights);
        PeelingFrame frame = view.peeling(three.finish());
        frame.store_cache = &cache;
        draw_depth_peeling(frame, messages.feedback(), 2, source.source());
        EXPECT_EQ(std::vector<std::string>{"Memory fail."}, messages.messages);
        EXPECT_EQ(nullptr, cache.block);
        for (uint32_t p : view.frame) EXPECT_EQ(0u, p);
        source.fail = false;
        draw_depth_peeling(frame, Feedback{}, 2, source.source());
        EXPECT_NE(nullptr, cache.block);
    }
    EXPECT_EQ(3, source.released);  // the cache gives its block back when it goes
}

// The lists the tiled passes leave (read from the store as it is released) and their colours
// against the plain insert and shading over the whole view: a sparse scene of short lists
// (read four at a time past their ends) and a dense one of lists of one to ten slots side
// by side, ties and near ties between surfaces, a face of NaN depth, any worker count.
TEST(DepthPeeling, TiledListsAndColoursMatchThePlainPasses) {
    for (int faces : {6, 150}) {
        TestScene scene;
        for (const TestFace& f : random_faces(faces, 45, 29, 31)) {
            Float3 p[3];
            for (int i = 0; i < 3; ++i)
                p[i] = Float3{float(f.points[i].x), float(f.points[i].y), f.depths[i]};
            scene.add(p[0], p[1], p[2], f.normals[0]);
        }
        for (float z : {50.0f, 50.0f, 20.0f, 50.5f}) scene.add({5, 3, z}, {30, 4, z}, {12, 25, z});
        // A face of NaN depth enters no list and matches no slot: it ranks by the count.
        const float nan = std::numeric_limits<float>::quiet_NaN();
        scene.add({8, 6, nan}, {21, 6, nan}, {8, 19, nan});
        const MeshObject& object = scene.finish();

        PeelingView plain(45, 29, starting_lights(), random_texture(4));
        PeelingFrame frame = plain.peeling(object);
        std::vector<float> expected(count_fragment_layers(frame), FRAGMENT_EMPTY);
        build_fragment_lists(plain.counts.data(), 45, 29, plain.list_starts.data());
        frame.store = expected.data();
        for (uint32_t f = 0; f < object.face_count; ++f) {
            const Face& face = object.faces[f];
            const ScreenPoint points[3] = {placed_screen_point(scene.positions[face.a]),
                                           placed_screen_point(scene.positions[face.b]),
                                           placed_screen_point(scene.positions[face.c])};
            const float depths[3] = {scene.positions[face.a].z, scene.positions[face.b].z,
                                     scene.positions[face.c].z};
            insert_depth_triangle_plain(points, depths, view_quadrant(ALL_PARTS, 45, 29), frame);
        }
        // The reference colours: the plain shading of every face over the finished lists.
        for (uint32_t f = 0; f < object.face_count; ++f) {
            const Face& face = object.faces[f];
            const uint32_t index[3] = {face.a, face.b, face.c};
            ScreenPoint points[3];
            float depths[3];
            Float3 normals[3];
            TexCoord tex[3];
            for (int k = 0; k < 3; ++k) {
                points[k] = placed_screen_point(scene.positions[index[k]]);
                depths[k] = scene.positions[index[k]].z;
                normals[k] = scene.normals[index[k]];
                tex[k] = scene.tex[index[k]];
            }
            shade_layers_triangle_plain(points, depths, normals, tex, view_quadrant(ALL_PARTS, 45, 29),
                                        frame);
        }
        std::set<uint8_t> lengths(plain.counts.begin(), plain.counts.end());
        EXPECT_GE(lengths.size(), faces > 100 ? 8u : 4u);

        for (int workers : {1, 2, 3, 7}) {
            PeelingView tiled(45, 29, starting_lights(), random_texture(4));
            std::vector<float> released;
            uint64_t bytes = 0;
            FragmentStoreSource source{[&](uint64_t size, const Feedback&) -> void* {
                                           bytes = size;
                                           return std::aligned_alloc(64, (size + 63) / 64 * 64);
                                       },
                                       [&](void* block) {
                                           const float* f = static_cast<const float*>(block);
                                           released.assign(f, f + bytes / sizeof(float));
                                           std::free(block);
                                       }};
            draw_depth_peeling(tiled.peeling(object), Feedback{}, workers, source);
            EXPECT_EQ(plain.frame, tiled.frame) << faces << " faces, " << workers << " workers";
            ASSERT_EQ(expected.size(), released.size());
            EXPECT_EQ(0, std::memcmp(expected.data(), released.data(), expected.size() * sizeof(float)))
                << faces << " faces, " << workers << " workers";
        }
    }
}

TEST(DepthPeeling, AnyWorkerCountDrawsWhatTheFourQuadrantWorkersDraw) {
    const auto texture = random_texture(8);
    TestScene scene;
    // Faces of every size over a view whose height splits unevenly into tiles, some
    // reaching past its edges.
    for (const TestFace& f : random_faces(120, 44, 31, 17)) {
        Float3 p[3];
        for (int i = 0; i < 3; ++i)
            p[i] = Float3{float(f.points[i].x) + 0.3f, float(f.points[i].y) - 0.2f, f.depths[i]};
        scene.add(p[0], p[1], p[2], f.normals[0]);
    }
    scene.add_cover(44, 31, 3.0f);
    // A stack of twelve surfaces half a unit apart over part of the view: each fragment lies
    // within the tolerance of its neighbours' depths, and the deepest ranks are dropped.
    for (int i = 0; i < 12; ++i) {
        const float z = 60.0f + 0.5f * float((i * 5) % 12);
        scene.add({-3, -2, z}, {26, -2, z + 0.3f}, {-3, 19, z - 0.2f}, {0.2f, -0.1f, -1});
    }
    scene.faces.push_back(Face{0, 1, 100000});  // names a missing vertex: never drawn
    const MeshObject& object = scene.finish();

    // The reference: the lists built in one walk, then the plain twin of the quadrant workers
    // (which searches each list where the others count its sorted head).
    PeelingView plain(44, 31, starting_lights(), texture);
    PeelingFrame frame = plain.peeling(object);
    std::vector<float> store(count_fragment_layers(frame), FRAGMENT_EMPTY);
    build_fragment_lists(plain.counts.data(), 44, 31, plain.list_starts.data());
    frame.store = store.data();
    run_worker_group(4, [&](int k) { depth_peeling_worker_plain(k, frame); });
    EXPECT_GT(std::count_if(plain.frame.begin(), plain.frame.end(), [](uint32_t p) { return p; }), 300);

    for (int workers : {1, 2, 3, 4, 5, 8, 40}) {
        PeelingView tiled(44, 31, starting_lights(), texture);
        RecordingSource source;
        draw_depth_peeling(tiled.peeling(object), Feedback{}, workers, source.source());
        EXPECT_EQ(plain.frame, tiled.frame) << workers;
        EXPECT_EQ(plain.counts, tiled.counts) << workers;
        EXPECT_EQ(plain.list_starts, tiled.list_starts) << workers;
        ASSERT_EQ(1u, source.requests.size());
        EXPECT_EQ(store.size() * sizeof(float), source.requests[0]);
        EXPECT_EQ(1, source.released);
    }
}

}  // namespace
