// The last step of a frame: the overlays over the finished image, on the window thread
// after every worker of the frame has been joined, in a fixed order (later ones cover
// earlier ones).
#include "render/control_net_overlay.h"
#include "render/overlays.h"
#include "render/render_frame.h"

void draw_overlays(FrameContext& frame) {
    const RenderSettings& s = frame.settings;
    MeshObject& object = frame.object;
    PixelBuffers& buffers = frame.buffers;
    if (s.normals == NormalsOverlay::Faces) draw_face_normals(object, buffers);
    if (s.normals == NormalsOverlay::Vertices) draw_vertex_normals(object, buffers);
    if (s.bezier_surfaces && s.control_net && frame.view_control_points) {
        ControlNetView net;
        net.patch_indices = frame.patch_indices;
        net.patch_count = frame.patch_count;
        net.view_control_points = frame.view_control_points;
        net.control_point_count = frame.control_point_count;
        net.dragging = frame.control_point_dragging;
        net.selected_control_point = frame.selected_control_point;
        net.drag_dx = frame.control_drag[0];
        net.drag_dy = frame.control_drag[1];
        draw_control_net_overlay(net, buffers.frame, buffers.item, buffers.width, buffers.height);
    }
    if (frame.analysis && frame.analysis->collided_edge_bits && s.collided_edges)
        draw_collided_edges(object, *frame.analysis, buffers);
    if (frame.analysis && s.chunk_edges) draw_chunk_edges(object, *frame.analysis, buffers);
    if (frame.report) {
        draw_report_edges(object, frame.report->boundary_edge_list, OVERLAY_BOUNDARY_RED, buffers);
        draw_report_edges(object, frame.report->non_manifold_edge_list, OVERLAY_NON_MANIFOLD_ORANGE, buffers);
    }
    if (s.triangulation_area) draw_triangulation_area(frame.view.triangulation_area, buffers);
}
