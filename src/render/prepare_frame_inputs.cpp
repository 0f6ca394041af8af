#include <algorithm>
#include <cmath>
#include <new>
#include <type_traits>

#include "geometry/float3_lanes.h"
#include "render/face_copies.h"
#include "render/frame_inputs.h"
#include "render/rasterize_faces.h"
#include "services/worker_group.h"

namespace {

bool model_has_vertex_colours(DrawModel model) {
    return model == DrawModel::ShadowSpotLight || model == DrawModel::Gouraud ||
           model == DrawModel::GouraudTexture;
}

// Calls shade(v, exact) for the vertices [first, end); exact is std::true_type for the last
// one, whose arrays are then read with exact 12-byte loads (load_float3): the lane after
// it is the first vertex of the next share, which another worker may be writing now.
template <typename Shade>
void each_vertex(uint32_t first, uint32_t end, Shade shade) {
    if (first >= end) return;
    for (uint32_t v = first; v + 1 < end; ++v) shade(v, std::false_type{});
    shade(end - 1, std::true_type{});
}

template <bool Exact>
inline __m128 lanes_of(const Float3& p) {
    return Exact ? load_float3(p) : _mm_loadu_ps(&p.x);
}

}  // namespace

void fill_vertex_inputs(const FrameContext& frame, uint32_t first, uint32_t end) {
    FrameInputs& in = *frame.inputs;
    const MeshObject& object = frame.object;
    const Float3* vertices = object.view_vertices;
    const Float3* normals = object.view_vertex_normals;
    VertexScreen* screen = in.screen.data();
    GouraudVertex* shaded = in.shaded.data();
    if (!in.has_colours) {
        each_vertex(first, end, [&](uint32_t v, auto exact) {
            screen[v] = vertex_screen(lanes_of<decltype(exact)::value>(vertices[v]));
        });
    } else if (frame.settings.draw_model == DrawModel::ShadowSpotLight) {
        const LightRecord& light = frame.maps.light_table[0];
        each_vertex(first, end, [&](uint32_t v, auto exact) {
            const VertexScreen s = vertex_screen(lanes_of<decltype(exact)::value>(vertices[v]));
            screen[v] = s;
            shaded[v] = GouraudVertex{s.point, spot_light_colour(light, frame.view.spot_position, vertices[v],
                                                                 normals[v], s.depth)};
        });
    } else {
        const uint32_t* light_map = frame.maps.light_map;
        each_vertex(first, end, [&](uint32_t v, auto exact) {
            constexpr bool E = decltype(exact)::value;
            const VertexScreen s = vertex_screen(lanes_of<E>(vertices[v]));
            screen[v] = s;
            shaded[v] = GouraudVertex{s.point, light_map_colour(light_map, lanes_of<E>(normals[v]), s.depth)};
        });
    }
}

namespace {

// Half the bounding box of a face, cut to the W x H view.
uint64_t face_box_area(const ScreenPoint p[3], int width, int height) {
    const int left = std::max(0, std::min({int(p[0].x), int(p[1].x), int(p[2].x)}));
    const int right = std::min(width, std::max({int(p[0].x), int(p[1].x), int(p[2].x)}));
    const int top = std::max(0, std::min({int(p[0].y), int(p[1].y), int(p[2].y)}));
    const int bottom = std::min(height, std::max({int(p[0].y), int(p[1].y), int(p[2].y)}));
    if (right <= left || bottom <= top) return 0;
    return uint64_t(right - left) * uint64_t(bottom - top) / 2;
}

// The bands of the raster pass, top to bottom, and for each row the first band that
// reaches below it, so a face finds the bands its rows meet without testing them all.
struct BandLayout {
    std::vector<RasterBand> bands;
    std::vector<uint16_t> first_below;  // rows [0, last band's ymax]
};

// Binner share s: the faces of its range that culling keeps, with valid indices and some
// area, appended to the bin of every band their rows meet (the bands' own test,
// triangle_rows_meet_band). For the band models a face whose rows draw nothing is left
// out (triangle_rows_may_draw), and for the Gouraud filler's models a face of two rows whose
// rows draw nothing too (gouraud_two_rows_may_draw). A large face that copies an earlier
// one of the share is left out as well; the models that add their light count it in its
// class instead, and model 10 bins it with its class (FrameInputs::keeps_last_copies).
// With `measure_area` the share's overlap measure (share_area) is summed too. Bins grow by
// doubling and keep their room.
void bin_faces(const FrameContext& frame, FrameInputs& in, int s, const BandLayout& layout, bool drop_empty,
               bool drop_empty_gouraud, bool measure_area) {
    const MeshObject& object = frame.object;
    const bool cull = frame.settings.culling;
    const uint32_t vertex_count = object.vertex_count;
    const Float3* face_normals = object.view_face_normals;
    const Face* faces = object.faces;
    const VertexScreen* screen = in.screen.data();
    const RasterBand* bands = layout.bands.data();
    const uint16_t* first_below = layout.first_below.data();
    const int band_count = in.bands;
    const int rows_end = bands[band_count - 1].ymax;
    const int rows_begin = bands[0].ymin;
    uint32_t first, end;
    share_range(object.face_count, s, in.binners, first, end);
    FaceBin* bins = &in.bins[size_t(s) * band_count];
    const bool counts = in.counts_copies;
    const bool keeps_last = in.keeps_last_copies;
    const bool classed = counts || keeps_last;
    // Where each bin's next face goes and where its room ends; a full bin doubles.
    uint32_t* next[MAX_RASTER_SHARES];
    uint32_t* room_end[MAX_RASTER_SHARES];
    for (int b = 0; b < band_count; ++b) {
        next[b] = bins[b].faces.data();
        room_end[b] = next[b] + bins[b].faces.size();
    }
    auto grow_bin = [&](int b) {
        FaceBin& bin = bins[b];
        const size_t used = size_t(next[b] - bin.faces.data());
        bin.faces.resize(std::max<size_t>(1024, 2 * bin.faces.size()));
        if (classed) bin.classes.resize(bin.faces.size());
        next[b] = bin.faces.data() + used;
        room_end[b] = bin.faces.data() + bin.faces.size();
    };
    std::vector<uint32_t>& class_copies = in.class_copies[size_t(s)];
    class_copies.clear();
    FaceCopyTable copies;
    const bool merge = !frame.keep_face_copies;
    const int view_width = frame.buffers.width, view_height = frame.buffers.height;
    uint64_t area = 0;
    for (uint32_t f = first; f < end; ++f) {
        if (cull && !std::signbit(face_normals[f].z)) continue;
        const Face& face = faces[f];
        if (face.a >= vertex_count || face.b >= vertex_count || face.c >= vertex_count) continue;
        const ScreenPoint p[3] = {screen[face.a].point, screen[face.b].point, screen[face.c].point};
        const int top = std::min({int(p[0].y), int(p[1].y), int(p[2].y)});
        const int bottom = std::max({int(p[0].y), int(p[1].y), int(p[2].y)});
        if (top >= rows_end || bottom <= rows_begin) continue;
        if (!face_has_area(p)) continue;
        if (drop_empty && !triangle_rows_may_draw(p, top, bottom)) continue;
        if (drop_empty_gouraud && bottom - top == 2 && !gouraud_two_rows_may_draw(p)) continue;
        const int left = std::min({int(p[0].x), int(p[1].x), int(p[2].x)});
        const int right = std::max({int(p[0].x), int(p[1].x), int(p[2].x)});
        const int64_t box = int64_t(right - left) * (bottom - top);
        uint32_t face_class = NO_FACE_COPY;
        bool copy = false;
        uint32_t pop_face = NO_FACE_COPY;
        if (merge && box >= LARGE_FACE_PIXELS) {
            const uint32_t next_class = uint32_t(keeps_last ? class_copies.size() / 2 : class_copies.size());
            const int slot = find_face_copy(copies, object, f, next_class);
            if (slot >= 0) {
                if (!keeps_last) {
                    if (counts) ++class_copies[copies.value[slot]];
                    continue;
                }
                face_class = copies.value[slot];
                uint32_t& last = class_copies[2 * size_t(face_class) + 1];
                // The copy before this one is left out now; where nothing came after it, its
                // entries leave the bins (a run of copies keeps one entry per bin).
                if (last != class_copies[2 * size_t(face_class)]) pop_face = last;
                last = f;
                copy = true;
            } else if (keeps_last) {
                face_class = next_class;
                class_copies.push_back(f);
                class_copies.push_back(f);
            } else if (counts) {
                face_class = next_class;
                class_copies.push_back(1);
            }
        }
        // Half the box cut to the view; a box inside it (nearly every face) is already known.
        // Copies cover nothing new.
        if (measure_area && !copy) {
            if (left >= 0 && right <= view_width && top >= 0 && bottom <= view_height)
                area += uint64_t(box) / 2;
            else
                area += face_box_area(p, view_width, view_height);
        }
        // The bands from the one holding the top row to the one holding the last row.
        const int last = bottom - 1 < rows_end ? first_below[bottom - 1] : band_count - 1;
        for (int b = top < 0 ? 0 : first_below[top]; b <= last; ++b) {
            if (pop_face != NO_FACE_COPY && next[b] != bins[b].faces.data() && next[b][-1] == pop_face)
                --next[b];
            if (next[b] == room_end[b]) grow_bin(b);
            if (classed) bins[b].classes[size_t(next[b] - bins[b].faces.data())] = face_class;
            *next[b]++ = f;
        }
    }
    for (int b = 0; b < band_count; ++b) bins[b].count = uint32_t(next[b] - bins[b].faces.data());
    in.share_area[size_t(s)] = area;
}

}  // namespace

bool model_limits_layers(DrawModel model) { return model >= DrawModel::Phong; }

bool model_bins_faces(DrawModel model) {
    const RasterSplit split = model_raster_split(model);
    return split == RasterSplit::Bands || split == RasterSplit::Tiles;
}

bool size_frame_inputs(FrameContext& frame) {
    if (!frame.inputs) return false;
    FrameInputs& in = *frame.inputs;
    in.ready = false;
    in.sized = false;
    in.layers = LayerCap{};
    const MeshObject& object = frame.object;
    const DrawModel model = frame.settings.draw_model;
    if (!model_bins_faces(model) || object.face_count == 0 || object.vertex_count == 0 || !object.faces ||
        !object.view_vertices || !object.view_vertex_normals)
        return false;
    if (frame.settings.culling && !object.view_face_normals) return false;
    in.bands = raster_share_count(frame);
    in.binners = frame_workers(frame);
    in.has_colours = model_has_vertex_colours(model);
    in.counts_copies = model_has_depth_prepass(model);
    in.keeps_last_copies = model == DrawModel::FlatFloatDepth;
    try {
        in.screen.resize(object.vertex_count);
        if (in.has_colours) in.shaded.resize(object.vertex_count);
        in.bins.resize(size_t(in.bands) * in.binners);
        in.class_copies.resize(size_t(in.binners));
        in.share_area.assign(size_t(in.binners), 0);
        if (in.counts_copies || in.keeps_last_copies)
            for (FaceBin& bin : in.bins) bin.classes.resize(bin.faces.size());
        in.band_order.resize(size_t(in.bands));
    } catch (const std::bad_alloc&) {
        return false;
    }
    in.sized = true;
    return true;
}

void bin_frame_faces(FrameContext& frame) {
    if (!frame.inputs || !frame.inputs->sized) return;
    FrameInputs& in = *frame.inputs;
    const DrawModel model = frame.settings.draw_model;
    BandLayout layout;
    std::vector<char> failed;
    std::vector<uint32_t> load;  // binned faces per band
    try {
        for (int b = 0; b < in.bands; ++b)
            layout.bands.push_back(
                raster_band(model, b, in.bands, frame.buffers.width, frame.buffers.height));
        // Bands are consecutive row ranges from row 0 on; band b meets rows top <= y <
        // bottom when top < ymax and bottom > ymin, so the first band a face can meet is the
        // first whose ymax exceeds its top row.
        const int rows_end = layout.bands.back().ymax;
        layout.first_below.resize(size_t(rows_end > 0 ? rows_end : 0) + 1);
        int b = 0;
        for (int y = 0; y <= rows_end; ++y) {
            while (b < in.bands && layout.bands[size_t(b)].ymax <= y) ++b;
            layout.first_below[size_t(y)] = uint16_t(b);
        }
        failed.assign(size_t(in.binners), 0);
        load.assign(size_t(in.bands), 0);
    } catch (const std::bad_alloc&) {
        return;
    }
    const bool drop_empty = model_raster_split(model) == RasterSplit::Bands;
    const bool drop_empty_gouraud = model == DrawModel::ShadowSpotLight || model == DrawModel::Gouraud;
    // Only the models that limit their layers read the overlap measure (size_layer_cap).
    const bool measure_area = model_limits_layers(model);
    run_worker_group(in.binners, [&](int s) {
        try {
            bin_faces(frame, in, s, layout, drop_empty, drop_empty_gouraud, measure_area);
        } catch (const std::bad_alloc&) {
            failed[size_t(s)] = 1;
        }
    });
    for (char f : failed)
        if (f) return;
    for (int s = 0; s < in.binners; ++s)
        for (int b = 0; b < in.bands; ++b) load[size_t(b)] += in.bins[size_t(s) * in.bands + b].count;
    for (int b = 0; b < in.bands; ++b) in.band_order[size_t(b)] = b;
    std::stable_sort(in.band_order.begin(), in.band_order.end(),
                     [&load](int x, int y) { return load[size_t(x)] > load[size_t(y)]; });
    in.ready = true;
    uint64_t area = 0;
    for (uint64_t a : in.share_area) area += a;
    size_layer_cap(frame, area);
}

void size_layer_cap(FrameContext& frame, uint64_t face_area) {
    if (!frame.inputs) return;
    FrameInputs& in = *frame.inputs;
    in.layers = LayerCap{};
    const size_t pixels = size_t(frame.buffers.width) * frame.buffers.height;
    if (frame.unlimited_layers || !model_limits_layers(frame.settings.draw_model) ||
        face_area <= LAYER_CAP_TRIGGER * pixels)
        return;
    try {
        in.layer_counts.resize(pixels);
        in.layer_next.resize(pixels);
    } catch (const std::bad_alloc&) {
        return;  // drawn without the limit
    }
    in.layers =
        LayerCap{in.layer_counts.data(), in.layer_next.data(), frame.buffers.width, frame.fragments_taken};
}

LayerCap unshaded_room(FrameContext& frame) {
    if (!frame.inputs || frame.unlimited_layers) return LayerCap{};
    FrameInputs& in = *frame.inputs;
    const int width = frame.buffers.width;
    const size_t pixels = size_t(width) * frame.buffers.height;
    try {
        in.layer_counts.resize(pixels);
        in.layer_next.resize(pixels);
    } catch (const std::bad_alloc&) {
        return LayerCap{};
    }
    return LayerCap{in.layer_counts.data(), in.layer_next.data(), width, frame.fragments_taken};
}

void open_unshaded_rows(const LayerCap& room, const uint8_t* shadow_mask, int ymin, int ymax) {
    for (int y = ymin; y < ymax; ++y) {
        const size_t row = size_t(y) * size_t(room.width);
        for (int x = 0; x < room.width; ++x) {
            const bool marked = shadow_mask[row + size_t(x)] != 0;
            room.count[row + size_t(x)] = marked ? LAYER_LIMIT : 0;
            room.next[row + size_t(x)] = marked ? uint16_t(x + 1) : uint16_t(x);
        }
    }
}

const LayerCap* frame_layer_cap(const FrameContext& frame) {
    if (!frame.inputs || !frame.inputs->layers.count) return nullptr;
    return &frame.inputs->layers;
}

uint64_t frame_face_area(const FrameContext& frame) {
    const MeshObject& object = frame.object;
    if (object.face_count == 0 || !object.faces || !object.view_vertices) return 0;
    const int workers = frame_workers(frame);
    std::vector<uint64_t> areas;
    try {
        areas.assign(size_t(workers), 0);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    run_worker_group(workers, [&](int k) {
        uint32_t first, end;
        share_range(object.face_count, k, workers, first, end);
        uint64_t area = 0;
        for (uint32_t f = first; f < end; ++f) {
            const Face& face = object.faces[f];
            if (face.a >= object.vertex_count || face.b >= object.vertex_count ||
                face.c >= object.vertex_count)
                continue;
            const ScreenPoint p[3] = {vertex_screen(object.view_vertices + face.a).point,
                                      vertex_screen(object.view_vertices + face.b).point,
                                      vertex_screen(object.view_vertices + face.c).point};
            area += face_box_area(p, frame.buffers.width, frame.buffers.height);
        }
        areas[size_t(k)] = area;
    });
    uint64_t total = 0;
    for (uint64_t a : areas) total += a;
    return total;
}

void prepare_frame_inputs(FrameContext& frame) {
    if (!size_frame_inputs(frame)) return;
    const int workers = frame_workers(frame);
    run_worker_group(workers, [&frame, workers](int k) {
        uint32_t first, end;
        share_range(frame.object.vertex_count, k, workers, first, end);
        fill_vertex_inputs(frame, first, end);
    });
    bin_frame_faces(frame);
}
