/*
 * Moves view vertices to their screen position in place: the object's own by the view centre, the
 * merged ones at the end of the array by their placement too. The offsets are added to what is
 * there, so the shares must cover each vertex once; a second pass would shift it again.
 */
#include "render/render_frame.h"

#include <algorithm>

#include "services/worker_group.h"

namespace {

void add_offset(Float3* points, uint32_t n, float dx, float dy, float dz) {
    for (uint32_t i = 0; i < n; ++i) {
        points[i].x += dx;
        points[i].y += dy;
        points[i].z += dz;
    }
}

}  // namespace

void place_on_screen_range(FrameContext& frame, uint32_t first, uint32_t end) {
    MeshObject& object = frame.object;
    if (object.vertex_count == 0 || !object.view_vertices) return;
    end = std::min(end, object.vertex_count);
    if (first >= end) return;
    // Capped at vertex_count so that the unsigned subtraction below cannot wrap.
    const uint32_t merged =
        object.merged_vertex_count < object.vertex_count ? object.merged_vertex_count : object.vertex_count;
    const uint32_t own = object.vertex_count - merged;
    const int32_t cx = frame.geometry.view_centre[0], cy = frame.geometry.view_centre[1];
    if (first < own)
        add_offset(object.view_vertices + first, std::min(end, own) - first, float(cx), float(cy), 0.0f);
    if (end > own) {
        // Pixels, not object units: the merged object's offset does not follow the zoom.
        const int32_t px = frame.placement.merged_position[0], py = frame.placement.merged_position[1],
                      pz = frame.placement.merged_position[2];
        // With 100 vertices, 30 of them merged, own is 70: the range 60 to 80 splits into 60-69
        // and 70-79.
        const uint32_t from = std::max(first, own);
        add_offset(object.view_vertices + from, end - from, float(cx + 2 * (px - 200)),
                   float(cy + 2 * (py - 200)), float(2 * (pz - 200)));
    }
}

void place_on_screen_share(FrameContext& frame, int k, int n) {
    if (n < 1) n = 1;
    uint32_t first, end;
    share_range(frame.object.vertex_count, k, n, first, end);
    place_on_screen_range(frame, first, end);
}

void place_on_screen(FrameContext& frame) { place_on_screen_share(frame, 0, 1); }
