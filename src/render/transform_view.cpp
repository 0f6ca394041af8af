// The per-frame transform, split by array: positions on one worker, normals on the other.
#include "mesh/vector_math.h"
#include "render/render_frame.h"

void transform_positions(FrameContext& frame) {
    MeshObject& object = frame.object;
    float zoomed[9];
    for (int i = 0; i < 9; ++i) zoomed[i] = frame.view.view_rotation[i] * frame.view.zoom;

    if (frame.settings.bezier_surfaces && frame.control_points && frame.view_control_points &&
        frame.control_point_count > 0) {
        transform_points(frame.control_point_count, frame.control_points, frame.view_control_points, zoomed);
        const float cx = float(frame.geometry.view_centre[0]), cy = float(frame.geometry.view_centre[1]);
        for (uint32_t j = 0; j < frame.control_point_count; ++j) {
            frame.view_control_points[j].x += cx;
            frame.view_control_points[j].y += cy;
            frame.view_control_points[j].z += 0.0f;
        }
    }

    if (object.vertex_count == 0 || !object.vertices || !object.view_vertices) return;
    const uint32_t merged = object.merged_vertex_count < object.vertex_count ? object.merged_vertex_count
                                                                             : object.vertex_count;
    const uint32_t own = object.vertex_count - merged;
    transform_points(own, object.vertices, object.view_vertices, zoomed);
    if (merged > 0) {
        const float s = float(frame.view.merged_scale) / 200.0f;
        float scaled[9];
        for (int i = 0; i < 9; ++i) scaled[i] = s * zoomed[i];
        transform_points(merged, object.vertices + own, object.view_vertices + own, scaled);
    }
}

void transform_normals(FrameContext& frame) {
    MeshObject& object = frame.object;
    const float* r = frame.view.view_rotation;
    if (object.vertex_count > 0 && object.vertex_normals && object.view_vertex_normals)
        transform_points(object.vertex_count, object.vertex_normals, object.view_vertex_normals, r);
    if (object.face_count > 0 && object.face_normals && object.view_face_normals)
        transform_points(object.face_count, object.face_normals, object.view_face_normals, r);
}
