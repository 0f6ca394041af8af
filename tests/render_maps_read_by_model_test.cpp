// maps_read_by_model names every map a frame of the model reads: with the maps it does not
// name filled with noise, every model draws the pixels it draws with all maps built.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "maps/map_generators.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "panel/control_table.h"
#include "platform/platform.h"
#include "render/draw_models.h"
#include "render/frame_inputs.h"
#include "render/pixel_buffers.h"
#include "render/render_frame.h"
#include "render/screen_geometry.h"
#include "render/view_state.h"
#include "services/feedback.h"
#include "shell/render_settings_from_controls.h"
#include "sphere_meshes.h"

namespace {

// Renders each draw model twice with the same scene, once with all maps built and once with the
// unnamed maps turned to noise, and requires equal pixels. Scene owns the mesh, buffers and view,
// and its frame() switches the model and returns a copy of the picture. If a model read a map that
// maps_read_by_model leaves out, the noise would be likely to show as a difference.
struct Mesh {
    std::vector<Float3> vertices;
    std::vector<Face> faces;
};

// The generator starts from a fixed seed, so each call writes the same bytes and a failure can be
// repeated. The top byte is taken because the low bits of such a generator repeat after short
// periods.
void fill_noise(void* bytes, size_t size) {
    auto* p = static_cast<uint8_t*>(bytes);
    uint32_t x = 0x9E3779B9u;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1664525u + 1013904223u;
        p[i] = uint8_t(x >> 24);
    }
}

// The maps a model does not read, overwritten with noise.
void spoil_maps_other_than(Maps& maps, MapSet kept) {
    if (!(kept & MAP_TEXTURE)) fill_noise(maps.texture_map, sizeof maps.texture_map);
    if (!(kept & MAP_LIGHT)) fill_noise(maps.light_map, sizeof maps.light_map);
    if (!(kept & MAP_ENVIRONMENT)) fill_noise(maps.environment_map, sizeof maps.environment_map);
    if (!(kept & MAP_BUMP)) fill_noise(maps.bump_map, sizeof maps.bump_map);
    // fur_layers points to a block outside Maps, so sizeof would give the size of a pointer; the
    // size is computed instead.
    if (!(kept & MAP_FUR)) fill_noise(maps.fur_layers, FUR_LAYER_COUNT * size_t(MAP_TEXELS));
}

struct Scene {
    // Members are initialised in the order of declaration, so geometry must stay above view, which
    // is built from it.
    ScreenGeometry geometry = make_screen_geometry(640, 512);
    ControlTable controls = make_control_table();
    ViewState view = make_view_state(geometry);
    PixelBuffers buffers;
    uint8_t* buffer_fur = nullptr;  // the fur block that comes with the buffers
    Feedback feedback;
    MeshObject object;
    FrameInputs inputs;
    RenderSettings settings;

    Scene() {
        buffers = allocate_pixel_buffers(geometry.view_width, geometry.view_height, buffer_fur);
        controls[CTRL_MOT_BLUR].value = 1;  // off
        view.zoom = 150.0f;
        view.angle_x = 21;
        view.angle_y = 37;
        const Mesh mesh = make_uv_sphere_mesh<Mesh>(16, 24);
        // The counts are set before the arrays are allocated, and the mesh is copied in before
        // prepare_object works on it.
        object.vertex_count = uint32_t(mesh.vertices.size());
        object.face_count = uint32_t(mesh.faces.size());
        allocate_object_arrays(object, false, feedback);
        std::copy(mesh.vertices.begin(), mesh.vertices.end(), object.vertices);
        std::copy(mesh.faces.begin(), mesh.faces.end(), object.faces);
        prepare_object(object, 0, false, feedback);
    }
    ~Scene() {
        release_object_arrays(object, false);
        release_pixel_buffers(buffers);
        platform::release_block(buffer_fur);
    }
    std::vector<uint32_t> frame(int model, const Maps& maps) {
        controls[CTRL_DR_MODEL].value = uint8_t(model);
        settings = render_settings_from_controls(controls);
        FrameContext frame{object, settings, view, geometry, buffers, maps, feedback};
        frame.inputs = &inputs;
        frame.workers = 2;
        render_frame(frame);
        // The pixels are copied out because the next call draws into the same buffer.
        return std::vector<uint32_t>(buffers.frame, buffers.frame + size_t(buffers.width) * buffers.height);
    }
};

}  // namespace

TEST(MapsReadByModel, MapsAModelDoesNotNameChangeNoPixelOfIt) {
    Scene scene;
    // These blocks are declared before the Maps that point into them, so they are destroyed after
    // them.
    std::vector<uint8_t> all_fur(FUR_LAYERS_BYTES), some_fur(FUR_LAYERS_BYTES);
    auto all = make_maps();
    all->fur_layers = all_fur.data();
    build_maps_at_startup(*all);
    for (int model = 0; model < DRAW_MODEL_COUNT; ++model) {
        SCOPED_TRACE(testing::Message() << "model " << model);
        const MapSet read = maps_read_by_model(DrawModel(model));
        auto some = make_maps();
        some->fur_layers = some_fur.data();
        start_maps_lazily(*some);
        ensure_maps(*some, read);
        // The noise goes in after ensure_maps, so nothing built there can replace it. It also
        // covers fur left in some_fur by an earlier model.
        spoil_maps_other_than(*some, read);
        const std::vector<uint32_t> expected = scene.frame(model, *all);
        size_t drawn = 0;
        // The top byte is masked off, so only pixels with a colour count.
        for (uint32_t p : expected) drawn += (p & 0xFFFFFF) != 0;
        EXPECT_GT(drawn, 200u);  // the nodes model draws one pixel per vertex
        EXPECT_EQ(scene.frame(model, *some), expected);
    }
}
