// The control net and its handles.
#include "mesh/object_storage.h"
#include "render/control_net_overlay.h"
#include "render/line_drawing.h"
#include "render/raster_inputs.h"

namespace {

struct Pixel {
    int32_t x, y;
};

// Net lines and handles both round here, so a line's end and its handle's centre share a pixel.
Pixel rounded(const Float3& p) { return Pixel{round_to_int32(p.x), round_to_int32(p.y)}; }

void segment(const Float3& p, const Float3& q, uint32_t* frame, int width, int height) {
    const Pixel a = rounded(p), b = rounded(q);
    draw_line(a.x, a.y, b.x, b.y, 0, 0, width, height, frame, width, PALETTE_GREEN);
}

}  // namespace

// Entries index view_control_points unchecked and form a 4 by 4 grid, row by row. The first loop
// joins neighbours in a row, the second joins entry k to k + 4 in the next row, 12 lines each.
void draw_control_net(const uint16_t entries[16], const Float3* view_control_points, uint32_t* frame,
                      int width, int height) {
    const Float3* v = view_control_points;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c)
            segment(v[entries[4 * r + c]], v[entries[4 * r + c + 1]], frame, width, height);
    for (int k = 0; k < 12; ++k) segment(v[entries[k]], v[entries[k + 4]], frame, width, height);
}

void draw_control_handles(const uint16_t* patch_indices, uint32_t patch_count,
                          const Float3* view_control_points, uint32_t* frame, uint32_t* item, int width,
                          int height) {
    const size_t entries = size_t(patch_count) * 16;
    for (size_t e = 0; e < entries; ++e) {
        const uint16_t point = patch_indices[e];
        const Pixel p = rounded(view_control_points[point]);
        // INT32_MIN (a position beyond the int range) fails the test like any far point.
        if (!(p.x > 5 && p.x < width - 4 && p.y > 5 && p.y < height - 4)) continue;
        // The test keeps p.x within 6 to width - 5, so the square reaches from column 3 to width -
        // 3 at the extremes and needs no clipping; rows work alike.
        for (int32_t y = p.y - 3; y <= p.y + 2; ++y)
            for (int32_t x = p.x - 3; x <= p.x + 2; ++x) {
                const size_t at = size_t(y) * size_t(width) + size_t(x);
                frame[at] = CONTROL_HANDLE_COLOUR;
                // Written together with the colour, so where handles overlap the index belongs to
                // the one on top.
                item[at] = point;
            }
    }
}

void draw_control_net_overlay(ControlNetView& net, uint32_t* frame, uint32_t* item, int width, int height) {
    if (!frame || !item || !net.patch_indices || !net.view_control_points) return;
    fill_dwords(item, size_t(width) * size_t(height), 0);
    // Moves the point in the caller's array before drawing, so its lines and handle follow
    // together. A second call on the same positions would add the drag again.
    if (net.dragging && net.selected_control_point < net.control_point_count) {
        net.view_control_points[net.selected_control_point].x += net.drag_dx;
        net.view_control_points[net.selected_control_point].y += net.drag_dy;
    }
    for (uint32_t p = 0; p < net.patch_count; ++p)
        draw_control_net(net.patch_indices + 16 * p, net.view_control_points, frame, width, height);
    // Drawn after the nets so that no line covers a handle.
    draw_control_handles(net.patch_indices, net.patch_count, net.view_control_points, frame, item, width,
                         height);
}
