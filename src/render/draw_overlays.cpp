// The last step of a frame: the overlays over the finished image, on the window thread
// after every worker of the frame has been joined, in a fixed order (later ones cover
// earlier ones).
#include "render/control_net_overlay.h"
#include "render/overlays.h"
#include "render/render_frame.h"

void draw_overlays(FrameContext& frame) {
    const ControlTable& c = frame.controls;
    MeshObject& object = frame.object;
    PixelBuffers& buffers = frame.buffers;
    const int normals = c.value(CTRL_DRAW_NORM);  // 0 off, 1 tri., 2 vert
    if (normals == 1) draw_face_normals(object, buffers);
    if (normals == 2) draw_vertex_normals(object, buffers);
    if (c.value(CTRL_BEZIER_SR) != 0 && c.value(CTRL_B_DER_EDIT) == 0 && frame.view_control_points) {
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
    if (object.collided_edge_bits && c.value(CTRL_MA_COLL_ED) == 1) draw_collided_edges(object, buffers);
    if (c.value(CTRL_SRCH_CHUNK) == 1) draw_chunk_edges(object, buffers);
    if (c.value(CTRL_SET_T_AREA) == 0) draw_triangulation_area(frame.view.triangulation_area, buffers);
}
