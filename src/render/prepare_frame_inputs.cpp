#include <cmath>
#include <new>

#include "render/frame_inputs.h"
#include "render/rasterize_faces.h"
#include "shell/worker_group.h"

namespace {

// Elements [first, end) of `count` for share k of n.
void share_range(uint32_t count, int k, int n, uint32_t& first, uint32_t& end) {
    first = static_cast<uint32_t>(uint64_t(count) * uint32_t(k) / uint32_t(n));
    end = static_cast<uint32_t>(uint64_t(count) * uint32_t(k + 1) / uint32_t(n));
}

bool model_has_vertex_colours(DrawModel model) {
    return model == DrawModel::ShadowSpotLight || model == DrawModel::Gouraud ||
           model == DrawModel::GouraudTexture;
}

void fill_vertices(const FrameContext& frame, FrameInputs& in, uint32_t first, uint32_t end) {
    const MeshObject& object = frame.object;
    for (uint32_t v = first; v < end; ++v) in.screen[v] = vertex_screen(object.view_vertices + v);
    if (!in.has_colours) return;
    if (frame.settings.draw_model == DrawModel::ShadowSpotLight) {
        const LightRecord& light = frame.maps.light_table[0];
        for (uint32_t v = first; v < end; ++v)
            in.colours[v] = spot_light_colour(light, frame.view.spot_position, object.view_vertices[v],
                                              object.view_vertex_normals[v], in.screen[v].depth);
    } else {
        const uint32_t* light_map = frame.maps.light_map;
        for (uint32_t v = first; v < end; ++v)
            in.colours[v] = light_map_colour(light_map, object.view_vertex_normals + v, in.screen[v].depth);
    }
}

// Binner share s: the faces of its range that culling keeps, with valid indices and some
// area, appended to the bin of every band their rows meet.
void bin_faces(const FrameContext& frame, FrameInputs& in, int s, std::vector<RasterBand>& bands) {
    const MeshObject& object = frame.object;
    const bool cull = frame.settings.culling;
    const uint32_t vertex_count = object.vertex_count;
    uint32_t first, end;
    share_range(object.face_count, s, in.binners, first, end);
    std::vector<uint32_t>* bins = &in.bins[size_t(s) * in.bands];
    for (int b = 0; b < in.bands; ++b) bins[b].clear();
    for (uint32_t f = first; f < end; ++f) {
        if (cull && !std::signbit(object.view_face_normals[f].z)) continue;
        const Face& face = object.faces[f];
        if (face.a >= vertex_count || face.b >= vertex_count || face.c >= vertex_count) continue;
        const ScreenPoint p[3] = {in.screen[face.a].point, in.screen[face.b].point, in.screen[face.c].point};
        if (!face_has_area(p)) continue;
        for (int b = 0; b < in.bands; ++b)
            if (triangle_rows_meet_band(p, bands[size_t(b)].ymin, bands[size_t(b)].ymax))
                bins[b].push_back(f);
    }
}

}  // namespace

bool model_bins_faces(DrawModel model) {
    const RasterSplit split = model_raster_split(model);
    return split == RasterSplit::Bands || split == RasterSplit::Tiles;
}

void prepare_frame_inputs(FrameContext& frame) {
    if (!frame.inputs) return;
    FrameInputs& in = *frame.inputs;
    in.ready = false;
    const MeshObject& object = frame.object;
    const DrawModel model = frame.settings.draw_model;
    if (!model_bins_faces(model) || object.face_count == 0 || object.vertex_count == 0 || !object.faces ||
        !object.view_vertices || !object.view_vertex_normals)
        return;
    if (frame.settings.culling && !object.view_face_normals) return;
    const int workers = frame_workers(frame);
    in.bands = raster_share_count(frame);
    in.binners = workers;
    in.has_colours = model_has_vertex_colours(model);
    std::vector<RasterBand> bands;
    try {
        in.screen.resize(object.vertex_count);
        if (in.has_colours) in.colours.resize(object.vertex_count);
        in.bins.resize(size_t(in.bands) * in.binners);
        for (int b = 0; b < in.bands; ++b)
            bands.push_back(raster_band(model, b, in.bands, frame.buffers.width, frame.buffers.height));
    } catch (const std::bad_alloc&) {
        return;
    }
    run_worker_group(workers, [&frame, &in, workers](int k) {
        uint32_t first, end;
        share_range(frame.object.vertex_count, k, workers, first, end);
        fill_vertices(frame, in, first, end);
    });
    std::vector<char> failed;
    try {
        failed.assign(size_t(in.binners), 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    run_worker_group(in.binners, [&](int s) {
        try {
            bin_faces(frame, in, s, bands);
        } catch (const std::bad_alloc&) {
            failed[size_t(s)] = 1;
        }
    });
    for (char f : failed)
        if (f) return;
    in.ready = true;
}
