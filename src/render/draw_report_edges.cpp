// The edges the mesh report points at: where the holes and the non-manifold places are.
#include "raster/round_to_int.h"
#include "render/line_drawing.h"
#include "render/overlays.h"

void draw_report_edges(const MeshObject& o, const std::vector<Edge>& edges, uint32_t colour,
                       PixelBuffers& b) {
    if (!o.view_vertices || !b.frame) return;
    for (const Edge& e : edges) {
        if (e.lo >= o.vertex_count || e.hi >= o.vertex_count) continue;
        const Float3& p = o.view_vertices[e.lo];
        const Float3& q = o.view_vertices[e.hi];
        draw_line(round_to_int32(p.x), round_to_int32(p.y), round_to_int32(q.x), round_to_int32(q.y), 0, 0,
                  b.width, b.height, b.frame, b.width, colour);
    }
}
