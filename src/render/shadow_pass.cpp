// Draw model 0 before the raster pass: the textured floor behind the object and the
// shadow of every face on it, cast from spot_position onto the plane shadow_direction.
#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "geometry/vector_math.h"
#include "mesh/object_storage.h"
#include "render/face_copies.h"
#include "render/frame_inputs.h"
#include "render/raster_inputs.h"
#include "render/rasterize_faces.h"
#include "render/render_frame.h"
#include "services/worker_group.h"

namespace {

int16_t saturate16(int64_t v) {
    return static_cast<int16_t>(std::min<int64_t>(32767, std::max<int64_t>(-32768, v)));
}

// The shadow point of an un-placed view vertex v: with d the unit direction from the spot
// to v, L = (d, 1), P the plane and k = P . L, the matrix rows are M[i] = P[i] L with k
// added on the diagonal, and s = x M[0] + y M[1] + z M[2] + M[3]. No division by w.
ScreenPoint shadow_point(const Float3& v, const float spot[3], const float plane[4],
                         const int32_t centre[4]) {
    float d[3] = {v.x - spot[0], v.y - spot[1], v.z - spot[2]};
    const float length_squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // A vertex at the spot itself has no direction; it stays the zero vector.
    const float scale = length_squared > 0.0f ? approx_rsqrt(length_squared) : 0.0f;
    for (float& c : d) c *= scale;
    const float l[4] = {d[0], d[1], d[2], 1.0f};
    const float k = plane[0] * d[0] + plane[1] * d[1] + plane[2] * d[2] + plane[3];
    float m[4][2];  // columns x and y of M
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 2; ++j) m[i][j] = plane[i] * l[j] + (i == j ? k : 0.0f);
    float s[2];
    for (int j = 0; j < 2; ++j) s[j] = v.x * m[0][j] + v.y * m[1][j] + v.z * m[2][j] + m[3][j];
    return make_screen_point(saturate16(int64_t(round_to_int32(s[0])) + centre[0]),
                             saturate16(int64_t(round_to_int32(s[1])) + centre[1]));
}

}  // namespace

void fill_shadow_points(const FrameContext& frame, ScreenPoint* points, uint32_t first, uint32_t end) {
    const Float3* v = frame.object.view_vertices;
    for (uint32_t i = first; i < end; ++i)
        points[i] = shadow_point(v[i], frame.view.spot_position, frame.view.shadow_direction,
                                 frame.geometry.view_centre);
}

void draw_background_rows(FrameContext& frame, int ymin, int ymax) {
    PixelBuffers& b = frame.buffers;
    const int16_t w = static_cast<int16_t>(b.width), h = static_cast<int16_t>(b.height);
    const int16_t depths[3] = {BACKGROUND_DEPTH, BACKGROUND_DEPTH, BACKGROUND_DEPTH};
    const RasterTarget rows{b.frame, reinterpret_cast<int32_t*>(b.zbuffer), b.width, int16_t(ymin),
                            int16_t(ymax)};
    // Texel rows grow from left to right across the view, columns from top to bottom; row
    // 0 and column 0 of the view stay uncovered.
    const ScreenPoint first[3] = {make_screen_point(1, 1), make_screen_point(w, 1), make_screen_point(1, h)};
    const TexelPair first_texels[3] = {{1, 1}, {1, 511}, {511, 1}};
    fill_texture_triangle(first, first_texels, depths, frame.maps.texture_map, rows);
    const ScreenPoint second[3] = {make_screen_point(w, 1), make_screen_point(w, h), make_screen_point(1, h)};
    const TexelPair second_texels[3] = {{1, 511}, {511, 511}, {511, 1}};
    fill_texture_triangle(second, second_texels, depths, frame.maps.texture_map, rows);
}

void draw_background(FrameContext& frame) { draw_background_rows(frame, 0, frame.buffers.height); }

namespace {

// The shadows of rows [ymin, ymax) of the faces each_face(visit) visits, in face order.
template <typename Faces>
void shade_rows(FrameContext& frame, const ScreenPoint* shadow_points, const LayerCap& room, int ymin,
                int ymax, Faces each_face) {
    PixelBuffers& b = frame.buffers;
    if (!b.shadow_mask || ymax <= ymin) return;
    std::memset(b.shadow_mask + size_t(ymin) * b.width, 0, size_t(ymax - ymin) * b.width);
    const MeshObject& object = frame.object;
    if (object.face_count == 0 || !object.faces || !object.view_vertices) return;
    // A shadow darkens a pixel once: a large shadow equal to an earlier one darkens
    // nothing more and is left out.
    PointCopyTable shadows;
    // Once the shadows drawn so far would cover the rows many times over, the spans skip
    // the pixels already darkened (raster/layer_cap.h): the same pixels, each visited once.
    // Neither changes a pixel, so each band decides both for itself.
    const int first_row = std::max(1, ymin), row_end = std::min(b.height, ymax);
    const uint64_t trigger = LAYER_CAP_TRIGGER * uint64_t(b.width) * uint64_t(ymax - ymin);
    uint64_t area = 0;
    const LayerCap* unshaded = nullptr;
    each_face([&](uint32_t f) {
        const Face& face = object.faces[f];
        if (face.a >= object.vertex_count || face.b >= object.vertex_count || face.c >= object.vertex_count)
            return;
        ScreenPoint points[3];
        if (shadow_points) {
            points[0] = shadow_points[face.a];
            points[1] = shadow_points[face.b];
            points[2] = shadow_points[face.c];
        } else {
            const uint32_t corners[3] = {face.a, face.b, face.c};
            for (int i = 0; i < 3; ++i)
                points[i] = shadow_point(object.view_vertices[corners[i]], frame.view.spot_position,
                                         frame.view.shadow_direction, frame.geometry.view_centre);
        }
        // The triangle darkens rows top <= y < bottom at most.
        const int top = std::min({int(points[0].y), int(points[1].y), int(points[2].y)});
        const int bottom = std::max({int(points[0].y), int(points[1].y), int(points[2].y)});
        if (bottom <= first_row || top >= row_end) return;
        const int left = std::min({int(points[0].x), int(points[1].x), int(points[2].x)});
        const int right = std::max({int(points[0].x), int(points[1].x), int(points[2].x)});
        // Large as face_is_large measures it: the box of the three points.
        if (!frame.keep_face_copies && int64_t(right - left) * (bottom - top) >= LARGE_FACE_PIXELS &&
            repeats_points(shadows, points))
            return;
        if (!unshaded && room.count && area > trigger) {
            open_unshaded_rows(room, b.shadow_mask, ymin, ymax);
            unshaded = &room;
        }
        // Half the box cut to the view's columns and the band's rows.
        const int cut_left = std::max(0, left), cut_right = std::min(b.width, right);
        const int cut_top = std::max(ymin, top), cut_bottom = std::min(ymax, bottom);
        if (cut_right > cut_left && cut_bottom > cut_top)
            area += uint64_t(cut_right - cut_left) * uint64_t(cut_bottom - cut_top) / 2;
        draw_shadow_triangle_rows(points, SHADOW_COLOR, b.frame, b.shadow_mask, b.width, b.height, ymin, ymax,
                                  unshaded);
    });
}

// The band of `bands` over `height` rows that holds row y: bands are the rows
// [k H / bands, (k + 1) H / bands), so it is the last k whose first row is at most y.
inline int band_of_row(int y, int bands, int height) { return int((int64_t(y) + 1) * bands - 1) / height; }

// Binner share s of n: the faces of its range whose shadow may darken a row of the view,
// appended to the bin of every band of `bands` their rows meet (bins[s * bands + band]).
void bin_shadows(const FrameContext& frame, const ScreenPoint* shadow_points, std::vector<FaceBin>& bins,
                 int s, int n, int bands) {
    const MeshObject& object = frame.object;
    const int height = frame.buffers.height;
    FaceBin* own = &bins[size_t(s) * bands];
    for (int b = 0; b < bands; ++b) own[b].count = 0;
    uint32_t first, end;
    share_range(object.face_count, s, n, first, end);
    for (uint32_t f = first; f < end; ++f) {
        const Face& face = object.faces[f];
        if (face.a >= object.vertex_count || face.b >= object.vertex_count || face.c >= object.vertex_count)
            continue;
        const ScreenPoint& p0 = shadow_points[face.a];
        const ScreenPoint& p1 = shadow_points[face.b];
        const ScreenPoint& p2 = shadow_points[face.c];
        const int top = std::max(1, std::min({int(p0.y), int(p1.y), int(p2.y)}));
        const int bottom = std::min(height, std::max({int(p0.y), int(p1.y), int(p2.y)}));
        if (bottom <= top) continue;
        const int last = band_of_row(bottom - 1, bands, height);
        for (int b = band_of_row(top, bands, height); b <= last; ++b) {
            FaceBin& bin = own[b];
            if (bin.count == bin.faces.size()) bin.faces.resize(std::max<size_t>(1024, 2 * bin.faces.size()));
            bin.faces[bin.count++] = f;
        }
    }
}

}  // namespace

void draw_shadows_rows(FrameContext& frame, const ScreenPoint* shadow_points, const LayerCap& room, int ymin,
                       int ymax) {
    shade_rows(frame, shadow_points, room, ymin, ymax, [&](auto visit) {
        for (uint32_t f = 0; f < frame.object.face_count; ++f) visit(f);
    });
}

void draw_shadows(FrameContext& frame) {
    draw_shadows_rows(frame, nullptr, unshaded_room(frame), 0, frame.buffers.height);
}

void draw_floor_and_shadows(FrameContext& frame, const ScreenPoint* shadow_points) {
    const LayerCap room = unshaded_room(frame);
    const int height = frame.buffers.height;
    const int workers = frame_workers(frame);
    // With the shadow points the faces are binned by band first (on the workers), so a
    // band walks only the faces whose shadows reach its rows; bands are handed out as
    // workers come free.
    const int bands = shadow_points && height > 0 ? std::min(MAX_RASTER_SHARES, 4 * workers) : workers;
    bool binned = false;
    if (shadow_points && height > 0 && frame.inputs && frame.object.faces) {
        std::vector<FaceBin>& bins = frame.inputs->shadow_bins;
        std::vector<char> failed;
        try {
            bins.resize(size_t(workers) * size_t(bands));
            failed.assign(size_t(workers), 0);
            run_worker_group(workers, [&](int s) {
                try {
                    bin_shadows(frame, shadow_points, bins, s, workers, bands);
                } catch (const std::bad_alloc&) {
                    failed[size_t(s)] = 1;
                }
            });
            binned = std::find(failed.begin(), failed.end(), 1) == failed.end();
        } catch (const std::bad_alloc&) {
            binned = false;
        }
    }
    run_worker_group(bands, [&](int k) {
        const int ymin = int(int64_t(k) * height / bands), ymax = int(int64_t(k + 1) * height / bands);
        draw_background_rows(frame, ymin, ymax);
        if (!binned) {
            draw_shadows_rows(frame, shadow_points, room, ymin, ymax);
            return;
        }
        const std::vector<FaceBin>& bins = frame.inputs->shadow_bins;
        shade_rows(frame, shadow_points, room, ymin, ymax, [&](auto visit) {
            for (int s = 0; s < workers; ++s) {
                const FaceBin& bin = bins[size_t(s) * bands + size_t(k)];
                for (uint32_t i = 0; i < bin.count; ++i) visit(bin.faces[i]);
            }
        });
    });
}
