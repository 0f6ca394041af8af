// Objects of coincident faces: copies of a large face are merged into the face they repeat,
// the frame's pixels stay those of drawing every copy, and the work a frame hands to the
// fillers does not grow with the number of copies.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <memory>
#include <vector>

#include "maps/map_generators.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "panel/control_table.h"
#include "raster/pixel_group.h"
#include "render/draw_models.h"
#include "raster/layer_cap.h"
#include "render/face_copies.h"
#include "render/frame_inputs.h"
#include "render/pixel_buffers.h"
#include "render/render_frame.h"
#include "render/screen_geometry.h"
#include "render/view_state.h"
#include "services/feedback.h"
#include "shell/render_settings_from_controls.h"

namespace {

struct Mesh {
    std::vector<Float3> vertices;
    std::vector<Face> faces;
};

// `copies` times one face (the same three vertices), then a small face of its own.
Mesh repeated_face(uint32_t copies) {
    Mesh m;
    m.vertices = {{-1, -1, 0},        {1, -0.8f, 0.3f},   {0, 1, -0.2f},
                  {0.5f, 0.5f, 0.5f}, {0.6f, 0.5f, 0.5f}, {0.5f, 0.6f, 0.4f}};
    m.faces.assign(copies, Face{0, 1, 2});
    m.faces.push_back(Face{3, 4, 5});
    return m;
}

// `count` cubes at the same place, each with vertices of its own.
Mesh coincident_cubes(uint32_t count) {
    static const Face CUBE[12] = {{0, 1, 3}, {0, 3, 2}, {4, 6, 7}, {4, 7, 5}, {0, 4, 5}, {0, 5, 1},
                                  {2, 3, 7}, {2, 7, 6}, {0, 2, 6}, {0, 6, 4}, {1, 5, 7}, {1, 7, 3}};
    Mesh m;
    for (uint32_t c = 0; c < count; ++c) {
        for (int i = 0; i < 8; ++i)
            m.vertices.push_back({i & 4 ? 1.f : -1.f, i & 2 ? 1.f : -1.f, i & 1 ? 1.f : -1.f});
        for (const Face& f : CUBE) m.faces.push_back({8 * c + f.a, 8 * c + f.b, 8 * c + f.c});
    }
    return m;
}

struct Scene {
    ScreenGeometry geometry = make_screen_geometry(640, 512);
    ControlTable controls = make_control_table();
    ViewState view = make_view_state(geometry);
    std::unique_ptr<Maps> maps = make_maps();
    PixelBuffers buffers;
    Feedback feedback;
    MeshObject object;
    FrameInputs inputs;
    RenderSettings settings;
    bool unlimited_layers = false;
    std::atomic<uint64_t> fragments{0};

    Scene() {
        buffers = allocate_pixel_buffers(geometry.view_width, geometry.view_height, maps->fur_layers);
        build_maps_at_startup(*maps);
        controls[CTRL_MOT_BLUR].value = 1;  // off: every frame starts from the clear
        view.zoom = 90.0f;                  // faces of a few thousand pixels
        view.angle_x = 21;
        view.angle_y = 37;
    }
    ~Scene() {
        release_object_arrays(object, false);
        release_pixel_buffers(buffers);
    }
    void load(const Mesh& mesh) {
        release_object_arrays(object, false);
        object = MeshObject{};
        object.vertex_count = uint32_t(mesh.vertices.size());
        object.face_count = uint32_t(mesh.faces.size());
        allocate_object_arrays(object, false, feedback);
        std::copy(mesh.vertices.begin(), mesh.vertices.end(), object.vertices);
        std::copy(mesh.faces.begin(), mesh.faces.end(), object.faces);
        prepare_object(object, 0, false, feedback);
    }
    // One frame of `model` on `workers` workers: its pixels, and the faces handed to fillers
    // in `drawn`.
    std::vector<uint32_t> frame(int model, int workers, bool keep_copies, uint64_t& drawn,
                                bool culling = false) {
        controls[CTRL_DR_MODEL].value = uint8_t(model);
        controls[CTRL_CULLING].value = culling ? 0 : 1;
        settings = render_settings_from_controls(controls);
        FrameContext frame{object, settings, view, geometry, buffers, *maps, feedback};
        frame.workers = workers;
        frame.inputs = &inputs;
        frame.keep_face_copies = keep_copies;
        std::atomic<uint64_t> faces{0};
        frame.faces_drawn = &faces;
        frame.unlimited_layers = unlimited_layers;
        frame.fragments_taken = &fragments;
        render_frame(frame);
        drawn = faces.load();
        return std::vector<uint32_t>(buffers.frame, buffers.frame + size_t(buffers.width) * buffers.height);
    }
};

// Byte 3 carries no colour in several models; the colour bytes must match.
bool same_colours(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, size_t& first_difference) {
    for (size_t i = 0; i < a.size(); ++i)
        if ((a[i] ^ b[i]) & 0x00FFFFFFu) {
            first_difference = i;
            return false;
        }
    return true;
}

TEST(FaceCopies, MergedCopiesDrawThePixelsOfEveryCopy) {
    Scene scene;
    const Mesh meshes[] = {repeated_face(40), coincident_cubes(24)};
    for (const Mesh& mesh : meshes) {
        scene.load(mesh);
        for (int model = 0; model < DRAW_MODEL_COUNT; ++model)
            for (int workers : {1, 3})
                for (bool culling : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "faces " << mesh.faces.size() << " model " << model
                                                    << " workers " << workers << " culling " << culling);
                    uint64_t kept_work = 0, merged_work = 0;
                    const auto every_copy = scene.frame(model, workers, true, kept_work, culling);
                    const auto merged = scene.frame(model, workers, false, merged_work, culling);
                    size_t at = 0;
                    EXPECT_TRUE(same_colours(every_copy, merged, at)) << "pixel " << at;
                    EXPECT_LE(merged_work, kept_work);
                }
    }
}

// The work of a frame of many copies is the work of a frame of few: counted, per model, as
// the faces the frame hands to its fillers (model 10 draws the first and the last of the
// copies its bins hold: a cube's silhouette edges give ties, which the last one takes).
TEST(FaceCopies, WorkDoesNotGrowWithTheNumberOfCopies) {
    Scene scene;
    const int workers = 2;
    for (int kind = 0; kind < 2; ++kind) {
        std::vector<uint64_t> few(DRAW_MODEL_COUNT), many(DRAW_MODEL_COUNT);
        for (int pass = 0; pass < 2; ++pass) {
            const uint32_t n = pass == 0 ? 50 : 5000;
            scene.load(kind == 0 ? repeated_face(n) : coincident_cubes(n / 10));
            for (int model = 0; model < DRAW_MODEL_COUNT; ++model) {
                uint64_t drawn = 0;
                scene.frame(model, workers, false, drawn);
                (pass == 0 ? few : many)[size_t(model)] = drawn;
            }
        }
        for (int model = 0; model < DRAW_MODEL_COUNT; ++model) {
            EXPECT_EQ(few[size_t(model)], many[size_t(model)]) << "kind " << kind << " model " << model;
        }
    }
}

// A polygon of `corners` corners on a circle in star order, made into a fan from its first
// corner: every face covers about half the disc and no two are equal.
Mesh star_fan(uint32_t corners) {
    Mesh m;
    const uint32_t step = corners / 2 - 1;
    for (uint32_t i = 0; i < corners; ++i) {
        const double a = 6.283185307179586 * double((uint64_t(i) * step) % corners) / corners;
        m.vertices.push_back({float(std::cos(a)), float(std::sin(a)), 0.001f * float(i % 7)});
    }
    for (uint32_t i = 1; i + 1 < corners; ++i) m.faces.push_back({0, i, i + 1});
    return m;
}

// Many distinct faces over the same pixels: the per-pixel lit models take at most
// LAYER_LIMIT fragments per pixel and pass, on any number of workers alike; below the limit
// the pixels are those of taking every fragment.
TEST(LayerLimit, StackedDistinctFacesCostTheirPixelsTimesTheLimit) {
    Scene scene;
    scene.view.angle_x = scene.view.angle_y = 0;
    scene.view.zoom = 120.0f;  // faces of about 20,000 pixels
    const size_t pixels = size_t(scene.buffers.width) * scene.buffers.height;
    for (int model = int(DrawModel::Phong); model < DRAW_MODEL_COUNT; ++model) {
        SCOPED_TRACE(testing::Message() << "model " << model);
        uint64_t drawn = 0;
        // Seventy layers: past the trigger, below the limit.
        scene.load(star_fan(150));
        scene.unlimited_layers = true;
        const auto every_fragment = scene.frame(model, 2, false, drawn);
        scene.unlimited_layers = false;
        scene.fragments.store(0);
        size_t at = 0;
        EXPECT_TRUE(same_colours(every_fragment, scene.frame(model, 2, false, drawn), at)) << "pixel " << at;
        EXPECT_GT(scene.fragments.load(), 0u) << "the limit is on";
        // Six hundred layers: each pass takes at most LAYER_LIMIT fragments per pixel.
        scene.load(star_fan(1200));
        scene.fragments.store(0);
        const auto one = scene.frame(model, 1, false, drawn);
        const uint64_t passes = model_has_depth_prepass(DrawModel(model)) ? 2 : (model == 20 ? 3 : 1);
        EXPECT_LE(scene.fragments.load(), passes * LAYER_LIMIT * pixels);
        EXPECT_TRUE(same_colours(one, scene.frame(model, 3, false, drawn), at)) << "pixel " << at;
    }
}

// Model 0's shadows over shadows skip the pixels already darkened: exactly the pixels of
// visiting every one.
TEST(LayerLimit, ShadowsOverShadowsKeepTheirPixels) {
    Scene scene;
    scene.view.angle_x = scene.view.angle_y = 0;
    scene.view.zoom = 120.0f;
    scene.load(star_fan(1200));
    uint64_t drawn = 0;
    scene.unlimited_layers = true;
    const auto every_pixel = scene.frame(0, 2, false, drawn);
    scene.unlimited_layers = false;
    scene.fragments.store(0);
    size_t at = 0;
    EXPECT_TRUE(same_colours(every_pixel, scene.frame(0, 2, false, drawn), at)) << "pixel " << at;
    EXPECT_GT(scene.fragments.load(), 0u) << "the darkened pixels were skipped";
}

TEST(FaceCopies, SaturatedMultipleOfEveryByte) {
    struct Case {
        uint32_t pixel, copies, expected;
    };
    const Case cases[] = {
        {0x00102030u, 1, 0x00102030u},   {0x00102030u, 0, 0u},
        {0x00102030u, 3, 0x00306090u},   {0x00102030u, 9, 0x0090FFFFu},
        {0x01000001u, 255, 0xFF0000FFu}, {0x01000001u, 100000, 0xFF0000FFu},
        {0x80FF0100u, 2, 0xFFFF0200u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(group_times_saturated(c.pixel, c.copies), c.expected)
            << std::hex << c.pixel << " x " << c.copies;
        alignas(16) uint32_t lanes[4] = {c.pixel, c.pixel, 0, c.pixel};
        SseInts v{_mm_load_si128(reinterpret_cast<const __m128i*>(lanes))};
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes), group_times_saturated(v, c.copies).v);
        EXPECT_EQ(lanes[0], c.expected);
        EXPECT_EQ(lanes[2], 0u);
        EXPECT_EQ(lanes[3], c.expected);
    }
}

TEST(FaceCopies, OnlyAnEqualFaceOfTheTableIsACopy) {
    Scene scene;
    scene.load(coincident_cubes(2));
    uint64_t drawn = 0;
    scene.frame(2, 1, false, drawn);  // places the view vertices
    // The second cube's vertex 3 moves by the last bit of its depth.
    float& z = scene.object.view_vertices[8 + 3].z;
    z = std::nextafter(z, 1e9f);
    FaceCopyTable table;
    for (uint32_t f = 0; f < 12; ++f) EXPECT_EQ(find_face_copy(table, scene.object, f, f), -1);
    int copies = 0;
    for (uint32_t f = 12; f < 24; ++f) {
        const int slot = find_face_copy(table, scene.object, f, f);
        if (slot >= 0) {
            ++copies;
            EXPECT_EQ(table.value[slot], f - 12);
        }
    }
    // The four faces that name vertex 3 are no copies.
    EXPECT_EQ(copies, 8);
}

}  // namespace
