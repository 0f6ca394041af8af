// Draw model 0 before the raster pass: the textured floor behind the object and the
// shadow of every face on it, cast from spot_position onto the plane shadow_direction.
#include <algorithm>

#include "geometry/vector_math.h"
#include "mesh/object_storage.h"
#include "render/face_copies.h"
#include "render/frame_inputs.h"
#include "render/raster_inputs.h"
#include "render/render_frame.h"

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

// Half the bounding box of a shadow triangle, cut to the view.
uint64_t shadow_box_area(const ScreenPoint p[3], int width, int height) {
    const int left = std::max(0, std::min({int(p[0].x), int(p[1].x), int(p[2].x)}));
    const int right = std::min(width, std::max({int(p[0].x), int(p[1].x), int(p[2].x)}));
    const int top = std::max(0, std::min({int(p[0].y), int(p[1].y), int(p[2].y)}));
    const int bottom = std::min(height, std::max({int(p[0].y), int(p[1].y), int(p[2].y)}));
    if (right <= left || bottom <= top) return 0;
    return uint64_t(right - left) * uint64_t(bottom - top) / 2;
}

}  // namespace

void draw_background(FrameContext& frame) {
    PixelBuffers& b = frame.buffers;
    const int16_t w = static_cast<int16_t>(b.width), h = static_cast<int16_t>(b.height);
    const int16_t depths[3] = {BACKGROUND_DEPTH, BACKGROUND_DEPTH, BACKGROUND_DEPTH};
    const RasterTarget whole_view{b.frame, reinterpret_cast<int32_t*>(b.zbuffer), b.width, 0, h};
    // Texel rows grow from left to right across the view, columns from top to bottom; row
    // 0 and column 0 of the view stay uncovered.
    const ScreenPoint first[3] = {make_screen_point(1, 1), make_screen_point(w, 1), make_screen_point(1, h)};
    const TexelPair first_texels[3] = {{1, 1}, {1, 511}, {511, 1}};
    fill_texture_triangle(first, first_texels, depths, frame.maps.texture_map, whole_view);
    const ScreenPoint second[3] = {make_screen_point(w, 1), make_screen_point(w, h), make_screen_point(1, h)};
    const TexelPair second_texels[3] = {{1, 511}, {511, 511}, {511, 1}};
    fill_texture_triangle(second, second_texels, depths, frame.maps.texture_map, whole_view);
}

void draw_shadows(FrameContext& frame) {
    PixelBuffers& b = frame.buffers;
    if (!b.shadow_mask) return;
    fill_dwords(b.shadow_mask, (static_cast<size_t>(b.width) * b.height + 3) / 4, 0);
    const MeshObject& object = frame.object;
    if (object.face_count == 0 || !object.faces || !object.view_vertices) return;
    // A shadow darkens a pixel once: a large shadow equal to an earlier one darkens
    // nothing more and is left out.
    PointCopyTable shadows;
    // Once the shadows drawn so far would cover the view many times over, the spans skip
    // the pixels already darkened (raster/layer_cap.h): the same pixels, each visited once.
    const uint64_t trigger = LAYER_CAP_TRIGGER * uint64_t(b.width) * b.height;
    uint64_t area = 0;
    const LayerCap* unshaded = nullptr;
    for (uint32_t f = 0; f < object.face_count; ++f) {
        const Face& face = object.faces[f];
        if (face.a >= object.vertex_count || face.b >= object.vertex_count || face.c >= object.vertex_count)
            continue;
        const ScreenPoint points[3] = {shadow_point(object.view_vertices[face.a], frame.view.spot_position,
                                                    frame.view.shadow_direction, frame.geometry.view_centre),
                                       shadow_point(object.view_vertices[face.b], frame.view.spot_position,
                                                    frame.view.shadow_direction, frame.geometry.view_centre),
                                       shadow_point(object.view_vertices[face.c], frame.view.spot_position,
                                                    frame.view.shadow_direction, frame.geometry.view_centre)};
        if (!frame.keep_face_copies && face_is_large(points) && repeats_points(shadows, points)) continue;
        if (!unshaded && area > trigger) {
            unshaded = unshaded_pixels(frame, b.shadow_mask);
            area = 0;  // without memory for it, try again later
        }
        area += shadow_box_area(points, b.width, b.height);
        draw_shadow_triangle(points, SHADOW_COLOR, b.frame, b.shadow_mask, b.width, b.height, unshaded);
    }
}
