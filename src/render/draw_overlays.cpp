// The last step of a frame: the overlays over the finished image, on the window thread
// after every worker of the frame has been joined, in a fixed order (later ones cover
// earlier ones).
#include "render/overlays.h"
#include "render/render_frame.h"

void draw_overlays(FrameContext& frame) {
    const ControlTable& c = frame.controls;
    MeshObject& object = frame.object;
    PixelBuffers& buffers = frame.buffers;
    const int normals = c.value(CTRL_DRAW_NORM);  // 0 off, 1 tri., 2 vert
    if (normals == 1) draw_face_normals(object, buffers);
    if (normals == 2) draw_vertex_normals(object, buffers);
    // The Bezier control net and its handles belong here, between the normals and the
    // collided edges; the Bezier model does not draw them yet.
    if (object.collided_edge_bits && c.value(CTRL_MA_COLL_ED) == 1) draw_collided_edges(object, buffers);
    if (c.value(CTRL_SRCH_CHUNK) == 1) draw_chunk_edges(object, buffers);
    if (c.value(CTRL_SET_T_AREA) == 0) draw_triangulation_area(frame.view.triangulation_area, buffers);
}
