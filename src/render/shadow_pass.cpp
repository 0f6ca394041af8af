// Draw model 0 before the raster pass: the textured floor behind the object and the
// shadow of every face on it, cast from spot_position onto the plane shadow_direction.
#include <algorithm>
#include <cstring>

#include "geometry/vector_math.h"
#include "mesh/object_storage.h"
#include "render/face_copies.h"
#include "render/frame_inputs.h"
#include "render/raster_inputs.h"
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

// Half the bounding box of a shadow triangle, cut to the view's columns and the rows
// [ymin, ymax).
uint64_t shadow_box_area(const ScreenPoint p[3], int width, int ymin, int ymax) {
    const int left = std::max(0, std::min({int(p[0].x), int(p[1].x), int(p[2].x)}));
    const int right = std::min(width, std::max({int(p[0].x), int(p[1].x), int(p[2].x)}));
    const int top = std::max(ymin, std::min({int(p[0].y), int(p[1].y), int(p[2].y)}));
    const int bottom = std::min(ymax, std::max({int(p[0].y), int(p[1].y), int(p[2].y)}));
    if (right <= left || bottom <= top) return 0;
    return uint64_t(right - left) * uint64_t(bottom - top) / 2;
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

void draw_shadows_rows(FrameContext& frame, const ScreenPoint* shadow_points, const LayerCap& room, int ymin,
                       int ymax) {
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
    for (uint32_t f = 0; f < object.face_count; ++f) {
        const Face& face = object.faces[f];
        if (face.a >= object.vertex_count || face.b >= object.vertex_count || face.c >= object.vertex_count)
            continue;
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
        if (bottom <= first_row || top >= row_end) continue;
        if (!frame.keep_face_copies && face_is_large(points) && repeats_points(shadows, points)) continue;
        if (!unshaded && room.count && area > trigger) {
            open_unshaded_rows(room, b.shadow_mask, ymin, ymax);
            unshaded = &room;
        }
        area += shadow_box_area(points, b.width, ymin, ymax);
        draw_shadow_triangle_rows(points, SHADOW_COLOR, b.frame, b.shadow_mask, b.width, b.height, ymin, ymax,
                                  unshaded);
    }
}

void draw_shadows(FrameContext& frame) {
    draw_shadows_rows(frame, nullptr, unshaded_room(frame), 0, frame.buffers.height);
}

void draw_floor_and_shadows(FrameContext& frame, const ScreenPoint* shadow_points) {
    const LayerCap room = unshaded_room(frame);
    const int height = frame.buffers.height;
    const int shares = frame_workers(frame);
    run_worker_group(shares, [&](int k) {
        const int ymin = int(int64_t(k) * height / shares), ymax = int(int64_t(k + 1) * height / shares);
        draw_background_rows(frame, ymin, ymax);
        draw_shadows_rows(frame, shadow_points, room, ymin, ymax);
    });
}
