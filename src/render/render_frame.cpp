// The frame sequence of the main view.
#include "render/render_frame.h"

#include <algorithm>
#include <chrono>
#include <new>

#include "mesh/object_storage.h"
#include "render/depth_peeling.h"
#include "render/depth_prepass.h"
#include "render/draw_models.h"
#include "render/frame_inputs.h"
#include "render/frame_stage_times.h"
#include "render/line_models.h"
#include "render/rasterize_faces.h"
#include "services/worker_group.h"

namespace {

// Meshes from this many vertices on are placed on screen by the pool's workers; below it a
// job's hand-over costs more than it saves.
constexpr uint32_t PLACEMENT_SPLIT_VERTICES = 65536;

uint32_t colour_clear_value(DrawModel model) { return model == DrawModel::Fur ? 0xFFFFFFFFu : 0u; }

uint32_t depth_clear_value(DrawModel model) {
    return model_uses_integer_depth(model) ? Z_CLEAR_FIXED : Z_CLEAR_FLOAT_BITS;
}

// Band, tile and line models clear the rows of a share in the share itself, just before they
// draw them: the lines are then in the cache of the core that draws there, and the clear
// is split like the raster. Model 0 draws its background and shadows before the raster
// pass, and motion blur reads the whole last frame: both keep the clear of the whole view.
bool clears_in_shares(const FrameContext& frame, DrawModel model) {
    if (frame.settings.motion_blur || model == DrawModel::ShadowSpotLight) return false;
    const RasterSplit split = model_raster_split(model);
    return split == RasterSplit::Bands || split == RasterSplit::Tiles || split == RasterSplit::Rows;
}

void clear_frame(FrameContext& frame, DrawModel model) {
    PixelBuffers& b = frame.buffers;
    const size_t pixels = static_cast<size_t>(b.width) * b.height;
    if (frame.settings.motion_blur)
        blur_frame(b.frame, b.width, b.height);
    else
        fill_dwords(b.frame, pixels, colour_clear_value(model));
}

// Fills the depth slots of the pixels of one tile with Z_CLEAR_FLOAT (`slots` floats
// per pixel).
void clear_quadrant_depth(uint32_t* zbuffer, int width, const Quadrant& q, int slots) {
    const size_t run = static_cast<size_t>(q.xmax - q.xmin) * slots;
    for (int32_t y = q.ymin; y < q.ymax; ++y)
        fill_dwords(zbuffer + (static_cast<size_t>(y) * width + q.xmin) * slots, run, Z_CLEAR_FLOAT_BITS);
}

void clear_depth(FrameContext& frame, DrawModel model) {
    PixelBuffers& b = frame.buffers;
    const size_t pixels = static_cast<size_t>(b.width) * b.height;
    // Models 17 to 19 clear their depths quadrant by quadrant in their workers.
    if (model_has_depth_prepass(model) || !model_keeps_depths(model)) return;
    const uint32_t value = depth_clear_value(model);
    // Model 19 keeps four depths per pixel.
    fill_dwords(b.zbuffer, model == DrawModel::WeightedTransparency ? 4 * pixels : pixels, value);
}

// Share k of `shares` of a band, tile or line model: the colours of its rows and, unless
// the model clears its depths with its pre-pass or keeps none, their depths, to the values of the
// whole-view clear. The last share also takes the odd last row that no band draws.
void clear_share_rows(FrameContext& frame, DrawModel model, int k, int shares) {
    PixelBuffers& b = frame.buffers;
    const RasterBand band = raster_band(model, k, shares, b.width, b.height);
    const int end = k == shares - 1 ? b.height : band.ymax;
    if (end <= band.ymin) return;
    const size_t first = static_cast<size_t>(band.ymin) * b.width;
    const size_t count = static_cast<size_t>(end - band.ymin) * b.width;
    fill_dwords(b.frame + first, count, colour_clear_value(model));
    if (model_has_depth_prepass(model) || !model_keeps_depths(model)) return;
    fill_dwords(b.zbuffer + first, count, depth_clear_value(model));
}

// Models 17 to 19, share k: the depth clear and pre-pass of tile k, split like the raster
// pass that follows on the same thread, which reads no depth of another tile. Each pixel
// sees the faces in the same order as in one pass over the whole view, so the split
// changes no bit.
void prepare_tile_depths(FrameContext& frame, DrawModel model, int k, int shares) {
    const PixelBuffers& b = frame.buffers;
    const RasterBand band = raster_band(model, k, shares, b.width, b.height);
    const Quadrant tile{band.ymin, band.ymax, band.xmin, band.xmax, frame_layer_cap(frame)};
    const bool four_depths = model == DrawModel::WeightedTransparency;
    clear_quadrant_depth(b.zbuffer, b.width, tile, four_depths ? 4 : 1);
    float* zbuffer = reinterpret_cast<float*>(b.zbuffer);
    const FrameInputs* in = frame.inputs;
    // The pre-pass ignores culling, so the tile's bin is all it needs only when the bins
    // were made without culling: they hold every face with valid indices and some area
    // whose rows meet the tile, in face order, and no other face can cover a pixel of it.
    if (!(in && in->ready && !frame.settings.culling && k < in->bands)) {
        run_depth_prepass_in(frame.object, four_depths, b.width, tile, zbuffer, frame.keep_face_copies);
        return;
    }
    const Float3* v = frame.object.view_vertices;
    const VertexScreen* vs = in->screen.data();
    for (int s = 0; s < in->binners; ++s) {
        const uint32_t* begin = bin_begin(*in, s, k);
        for (const uint32_t *f = begin, *end = bin_end(*in, s, k); f != end; ++f) {
            const Face& face = frame.object.faces[*f];
            const ScreenPoint points[3] = {vs[face.a].point, vs[face.b].point, vs[face.c].point};
            const float depths[3] = {v[face.a].z, v[face.b].z, v[face.c].z};
            // A pixel keeps four depths: more copies of one face than that add none.
            const uint32_t copies =
                four_depths ? std::min<uint32_t>(4, bin_copies(*in, s, k, size_t(f - begin))) : 1;
            for (uint32_t c = 0; c < copies; ++c)
                depth_prepass_face_in(points, depths, four_depths, b.width, tile, zbuffer);
        }
    }
}

// Model 20, depth peeling: its counting pass, its one store for this frame (released before
// the call returns) and its passes, on the frame's workers.
void draw_own_passes(FrameContext& frame) {
    PixelBuffers& b = frame.buffers;
    PeelingFrame peeling;
    peeling.object = &frame.object;
    peeling.width = b.width;
    peeling.height = b.height;
    peeling.frame = b.frame;
    peeling.layer_count = b.layer_count;
    peeling.list_starts = b.aux_depth;
    peeling.texture_map = frame.maps.texture_map;
    peeling.lights = frame.maps.light_shading_table;
    if (frame.inputs) peeling.store_cache = &frame.inputs->fragment_store;
    peeling.keep_face_copies = frame.keep_face_copies;
    peeling.layers = frame_layer_cap(frame);
    peeling.faces_drawn = frame.faces_drawn;
    draw_depth_peeling(peeling, frame.feedback, frame_workers(frame));
}

}  // namespace

int frame_workers(const FrameContext& frame) { return frame.workers > 0 ? frame.workers : worker_count(); }

namespace {

// Runs one share of the raster job, adding its drawing time to the frame's stage times
// when it keeps them.
template <typename Share>
inline void timed_share(const FrameContext& frame, Share share) {
    if (!frame.stage_times) {
        share();
        return;
    }
    const auto start = std::chrono::steady_clock::now();
    share();
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
    frame.stage_times->raster_share_ns.fetch_add(uint64_t(ns.count()), std::memory_order_relaxed);
}

}  // namespace

void render_frame(FrameContext& frame) {
    const DrawModel model = frame.settings.draw_model;
    if (!frame.buffers.frame || !frame.buffers.zbuffer) return;
    FrameStageClock clock(frame.stage_times);

    const bool share_clears = clears_in_shares(frame, model);
    if (!share_clears) {
        clear_frame(frame, model);
        clear_depth(frame, model);
    }
    clock.mark(FrameStage::Clear);
    build_view_rotation(frame.view);
    const int workers = frame_workers(frame);
    if (model != DrawModel::ShadowSpotLight && frame.dragged_vertex_count == 0) {
        // Nothing moves a vertex between the transform and the placement: one pass.
        const bool vertex_inputs = size_frame_inputs(frame);
        run_worker_group(workers, [&frame, workers, vertex_inputs](int k) {
            vertex_pass_share(frame, k, workers, vertex_inputs);
        });
        clock.mark(FrameStage::Vertices);
        if (vertex_inputs) bin_frame_faces(frame);
    } else {
        // Model 0 makes the shadow point of each vertex with its transform, then draws its
        // floor and shadows in bands.
        ScreenPoint* shadow_points = nullptr;
        if (model == DrawModel::ShadowSpotLight && frame.inputs) {
            try {
                frame.inputs->shadow_points.resize(frame.object.vertex_count);
                shadow_points = frame.inputs->shadow_points.data();
            } catch (const std::bad_alloc&) {
                shadow_points = nullptr;  // each shadow makes its points itself
            }
        }
        run_worker_group(workers, [&frame, workers, shadow_points](int k) {
            transform_share(frame, k, workers);
            if (!shadow_points) return;
            uint32_t first, end;
            share_range(frame.object.vertex_count, k, workers, first, end);
            fill_shadow_points(frame, shadow_points, first, end);
        });
        if (model == DrawModel::ShadowSpotLight) draw_floor_and_shadows(frame, shadow_points);
        apply_edit_drag(frame);
        // The placement and the screen inputs in one job: a share fills the inputs of the
        // vertices it has just placed.
        const bool vertex_inputs = size_frame_inputs(frame);
        if (vertex_inputs || frame.object.vertex_count >= PLACEMENT_SPLIT_VERTICES)
            run_worker_group(workers, [&frame, workers, vertex_inputs](int k) {
                uint32_t first, end;
                share_range(frame.object.vertex_count, k, workers, first, end);
                place_on_screen_range(frame, first, end);
                if (vertex_inputs) fill_vertex_inputs(frame, first, end);
            });
        else
            place_on_screen(frame);
        clock.mark(FrameStage::Vertices);
        if (vertex_inputs) bin_frame_faces(frame);
    }

    const int shares = raster_share_count(frame);
    switch (model_raster_split(model)) {
    case RasterSplit::Bands:
        clock.mark(FrameStage::Bins);
        run_worker_group(shares, [&frame, model, shares, share_clears](int j) {
            timed_share(frame, [&] {
                const int k = band_in_draw_order(frame.inputs, shares, j);
                if (share_clears) clear_share_rows(frame, model, k, shares);
                rasterize_faces(frame, k);
            });
        });
        break;
    case RasterSplit::Tiles:
    case RasterSplit::Quadrants:
        if (model == DrawModel::Fur) size_layer_cap(frame, frame_face_area(frame));
        clock.mark(FrameStage::Bins);
        run_worker_group(shares, [&frame, model, shares, share_clears](int j) {
            timed_share(frame, [&] {
                const int k = band_in_draw_order(frame.inputs, shares, j);
                if (share_clears) clear_share_rows(frame, model, k, shares);
                // Each pass of the tile starts with its pixels open.
                const LayerCap* cap = frame_layer_cap(frame);
                const RasterBand band =
                    raster_band(model, k, shares, frame.buffers.width, frame.buffers.height);
                if (model_has_depth_prepass(model)) {
                    if (cap) open_layer_cap(*cap, band.ymin, band.ymax, band.xmin, band.xmax);
                    prepare_tile_depths(frame, model, k, shares);
                }
                if (cap) open_layer_cap(*cap, band.ymin, band.ymax, band.xmin, band.xmax);
                rasterize_faces(frame, k);
            });
        });
        break;
    case RasterSplit::Rows:
        bin_frame_lines(frame);
        clock.mark(FrameStage::Bins);
        run_worker_group(shares, [&frame, model, shares, share_clears](int j) {
            timed_share(frame, [&] {
                const int k = line_band_in_draw_order(frame, shares, j);
                if (share_clears) clear_share_rows(frame, model, k, shares);
                rasterize_faces(frame, k);
            });
        });
        break;
    case RasterSplit::WindowThread:
        clock.mark(FrameStage::Bins);
        timed_share(frame, [&] { rasterize_faces(frame, 0); });
        break;
    case RasterSplit::OwnPasses:
        size_layer_cap(frame, frame_face_area(frame));
        clock.mark(FrameStage::Bins);
        draw_own_passes(frame);
        break;
    }
    // Model 20's store is kept only while the model is drawn.
    if (frame.inputs && model != DrawModel::DepthPeeling) frame.inputs->fragment_store.drop();
    if (frame.inputs) {
        frame.inputs->ready = false;
        frame.inputs->lines.ready = false;
    }
    clock.mark(FrameStage::Raster);
    draw_overlays(frame);
    clock.mark(FrameStage::Overlays);
    if (frame.stage_times) ++frame.stage_times->frames;
}
