/*
 * Moves at most three dragged vertices in view space by the edit drag; an index listed twice moves
 * twice.
 */
#include "render/render_frame.h"

void apply_edit_drag(FrameContext& frame) {
    MeshObject& object = frame.object;
    if (!object.view_vertices) return;
    const uint32_t n = frame.dragged_vertex_count < 3 ? frame.dragged_vertex_count : 3;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t v = frame.dragged_vertices[i];
        // Skips stale or out-of-range indices individually.
        if (v >= object.vertex_count) continue;
        object.view_vertices[v].x += frame.edit_drag[0];
        object.view_vertices[v].y += frame.edit_drag[1];
    }
}
