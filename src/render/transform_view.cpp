// The per-frame transform. Every element is transformed on its own, so any split of the
// arrays into ranges gives the same bits as the whole-array calls.
#include "geometry/vector_math.h"
#include "render/render_frame.h"
#include "services/worker_group.h"

namespace {

// Control points take the same zoomed matrix as the vertices, but the view centre is added here at
// once, while the vertices are still relative to the origin when this file is done with them.
void transform_control_points(FrameContext& frame, const float zoomed[9]) {
    if (frame.settings.bezier_surfaces && frame.control_points && frame.view_control_points &&
        frame.control_point_count > 0) {
        transform_points(frame.control_point_count, frame.control_points, frame.view_control_points, zoomed);
        const float cx = float(frame.geometry.view_centre[0]), cy = float(frame.geometry.view_centre[1]);
        for (uint32_t j = 0; j < frame.control_point_count; ++j) {
            frame.view_control_points[j].x += cx;
            frame.view_control_points[j].y += cy;
            // Adding 0.0f leaves z as it is, except that a negative zero becomes positive.
            frame.view_control_points[j].z += 0.0f;
        }
    }
}

// View positions of the vertices [first, end): the own vertices by zoom * R, the merged
// ones (the last merged_vertex_count) by that scaled with merged_scale / 200.
void transform_vertex_range(FrameContext& frame, const float zoomed[9], uint32_t first, uint32_t end) {
    // Needs first <= end, because the counts passed on below are unsigned differences and would
    // wrap.
    MeshObject& object = frame.object;
    if (object.vertex_count == 0 || !object.vertices || !object.view_vertices) return;
    // Clamped so that the subtraction for own can't wrap below zero. With 100 vertices of which 30
    // are merged, own is 70, and the range [60, 80) splits into [60, 70) and [70, 80).
    const uint32_t merged =
        object.merged_vertex_count < object.vertex_count ? object.merged_vertex_count : object.vertex_count;
    const uint32_t own = object.vertex_count - merged;
    if (first < own) {
        const uint32_t stop = end < own ? end : own;
        transform_points(stop - first, object.vertices + first, object.view_vertices + first, zoomed);
    }
    if (end > own) {
        const uint32_t start = first > own ? first : own;
        // A merged_scale of 200 is neutral; 100 draws the merged vertices at half size.
        const float s = float(frame.placement.merged_scale) / 200.0f;
        float scaled[9];
        for (int i = 0; i < 9; ++i) scaled[i] = s * zoomed[i];
        transform_points(end - start, object.vertices + start, object.view_vertices + start, scaled);
    }
}

// Normals take the rotation without the zoom, so their length does not depend on it. An empty
// range skips that kind, which is how the callers below pick faces or vertices alone.
void transform_normal_ranges(FrameContext& frame, uint32_t v_first, uint32_t v_end, uint32_t f_first,
                             uint32_t f_end) {
    MeshObject& object = frame.object;
    const float* r = frame.view.view_rotation;
    if (v_end > v_first && object.vertex_normals && object.view_vertex_normals)
        transform_points(v_end - v_first, object.vertex_normals + v_first,
                         object.view_vertex_normals + v_first, r);
    if (f_end > f_first && object.face_normals && object.view_face_normals)
        transform_points(f_end - f_first, object.face_normals + f_first, object.view_face_normals + f_first,
                         r);
}

}  // namespace

void transform_positions(FrameContext& frame) {
    float zoomed[9];
    zoomed_view_matrix(frame.view, zoomed);
    transform_control_points(frame, zoomed);
    transform_vertex_range(frame, zoomed, 0, frame.object.vertex_count);
}

// Transforms both kinds whatever the settings, unlike transform_face_share.
void transform_normals(FrameContext& frame) {
    transform_normal_ranges(frame, 0, frame.object.vertex_count, 0, frame.object.face_count);
}

void transform_face_share(FrameContext& frame, int k, int n) {
    if (n < 1) n = 1;
    float zoomed[9];
    zoomed_view_matrix(frame.view, zoomed);
    // One share alone does the control points, otherwise several workers would write the same
    // array at once. It comes before the return below because they are needed without culling too.
    if (k == 0) transform_control_points(frame, zoomed);
    // The view face normals are read only by culling and the face-normals overlay; a frame
    // with neither leaves them as they were.
    if (!frame.settings.culling && frame.settings.normals != NormalsOverlay::Faces) return;
    uint32_t f_first, f_end;
    share_range(frame.object.face_count, k, n, f_first, f_end);
    transform_normal_ranges(frame, 0, 0, f_first, f_end);
}

// Builds its own matrix and writes only inside [first, end), so workers can run disjoint ranges
// side by side.
void transform_vertices(FrameContext& frame, uint32_t first, uint32_t end) {
    float zoomed[9];
    zoomed_view_matrix(frame.view, zoomed);
    transform_vertex_range(frame, zoomed, first, end);
    transform_normal_ranges(frame, first, end, 0, 0);
}

// The frame is complete only after every k from 0 to n - 1 has run; the order of the shares does
// not matter.
void transform_share(FrameContext& frame, int k, int n) {
    if (n < 1) n = 1;
    transform_face_share(frame, k, n);
    uint32_t v_first, v_end;
    share_range(frame.object.vertex_count, k, n, v_first, v_end);
    transform_vertices(frame, v_first, v_end);
}
