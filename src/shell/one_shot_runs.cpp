#include "shell/one_shot_runs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "maps/map_generators.h"
#include "panel/commands/save_object_as.h"
#include "platform/png_writer.h"
#include "render/draw_models.h"
#include "render/frame_object_to_fill.h"
#include "render/render_frame.h"
#include "services/worker_group.h"
#include "shell/frame_loop.h"

namespace {

// The view of a thumbnail: three-quarters from above, in ANGLE_STEP units (256 a turn).
constexpr uint32_t THUMBNAIL_ANGLE_Y = 32, THUMBNAIL_ANGLE_X = 24;
constexpr DrawModel THUMBNAIL_MODEL = DrawModel::Phong;
constexpr float THUMBNAIL_FILL = 0.96f;  // of the view's side: a rim for the smoothing
constexpr int MAX_RENDER_SIDE = 2048;

// As the "dr. model" command leaves it: model 1 draws with a light map made for it.
void choose_draw_model(App& app, int model) {
    app.ui.controls[CTRL_DR_MODEL].value = uint8_t(model);
    if (static_cast<DrawModel>(model) == DrawModel::Flat) make_light_map(*app.view.maps);
}

// One turn of the frame loop: the frame is drawn and presented, then the headless
// backend, with no script, posts quit and the turn takes it.
void render_once(App& app) {
    int ignored = 0;
    run_turn(app, ignored);
}

bool start(App& app) {
    int code = 0;
    return start_up(app, code);
}

// Area average of the w x h rectangle at (x0, y0) of the W-wide frame into out_w x out_h.
platform::ClientImage shrink(const uint32_t* frame, int stride, int x0, int y0, int w, int h, int out_w,
                             int out_h) {
    platform::ClientImage out;
    out.width = out_w;
    out.height = out_h;
    out.pixels.resize(size_t(out_w) * size_t(out_h));
    const double sx = double(w) / out_w, sy = double(h) / out_h;
    for (int oy = 0; oy < out_h; ++oy) {
        const int ya = y0 + int(std::floor(oy * sy)),
                  yb = std::max(ya + 1, y0 + int(std::floor((oy + 1) * sy)));
        for (int ox = 0; ox < out_w; ++ox) {
            const int xa = x0 + int(std::floor(ox * sx)),
                      xb = std::max(xa + 1, x0 + int(std::floor((ox + 1) * sx)));
            uint64_t r = 0, g = 0, b = 0, n = 0;
            for (int y = ya; y < yb; ++y)
                for (int x = xa; x < xb; ++x) {
                    const uint32_t p = frame[size_t(y) * stride + x];
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                    ++n;
                }
            out.pixels[size_t(oy) * out_w + ox] =
                uint32_t(((r + n / 2) / n) << 16 | ((g + n / 2) / n) << 8 | ((b + n / 2) / n));
        }
    }
    return out;
}

// One-shot pictures are compressed in strips on the workers.
bool write_png(const std::string& path, const platform::ClientImage& image) {
    const platform::ShareRunner on_workers = [](int n, const std::function<void(int)>& job) {
        run_worker_group(n, job);
    };
    if (platform::write_png_rgb_in_strips(path, image, on_workers)) return true;
    std::fprintf(stderr, "cannot write the picture '%s'\n", path.c_str());
    return false;
}

}  // namespace

int run_snapshot(App& app, const platform::LaunchOptions& options) {
    if (!start(app)) return 1;
    if (options.draw_model >= 0) choose_draw_model(app, options.draw_model);
    render_once(app);
    return write_png(options.output_path, app.backend->client_image()) ? 0 : 1;
}

void thumbnail_screen(int size, int& screen_width, int& screen_height) {
    const int side = (std::min(2 * size, MAX_RENDER_SIDE) + 3) & ~3;
    screen_width = side + 430;
    screen_height = side + 100;
}

int run_thumbnail(App& app, const platform::LaunchOptions& options) {
    if (!start(app)) return 1;
    MeshObject& object = app.doc.object;
    if (object.vertex_count == 0 || object.face_count == 0 || !object.vertices) {
        std::fprintf(stderr, "no object in '%s': no thumbnail\n", options.file.c_str());
        return 1;
    }
    const int side = app.view.geometry.view_width;
    choose_draw_model(app, int(THUMBNAIL_MODEL));
    app.ui.controls[CTRL_RUN_STOP].value = uint8_t(RunStop::Stop);
    app.view.state.angle_y = THUMBNAIL_ANGLE_Y;
    app.view.state.angle_x = THUMBNAIL_ANGLE_X;
    build_view_rotation(app.view.state);
    const ObjectFraming framing = frame_object_to_fill(object.vertices, object.vertex_count,
                                                       app.view.state.view_rotation, side, THUMBNAIL_FILL);
    app.view.state.zoom = framing.zoom;
    app.view.geometry.view_centre[0] = framing.centre_x;
    app.view.geometry.view_centre[1] = framing.centre_y;
    render_once(app);

    // The picture's box, a pixel of rim on each side, in the view.
    const int w = std::clamp(int(std::ceil(framing.picture_width)) + 2, 1, side);
    const int h = std::clamp(int(std::ceil(framing.picture_height)) + 2, 1, app.view.geometry.view_height);
    const int x0 = (side - w) / 2, y0 = (app.view.geometry.view_height - h) / 2;
    const int size = options.thumbnail_size;
    const int out_w = w >= h ? size : std::max(1, int(std::lround(double(size) * w / h)));
    const int out_h = h >= w ? size : std::max(1, int(std::lround(double(size) * h / w)));
    const platform::ClientImage picture =
        shrink(app.view.buffers.frame, side, x0, y0, w, h, std::min(out_w, w), std::min(out_h, h));
    return write_png(options.output_path, picture) ? 0 : 1;
}

int run_convert(App& app, const platform::LaunchOptions& options) {
    if (!start(app)) return 1;
    return save_object_to(app, options.output_path) ? 0 : 1;
}
