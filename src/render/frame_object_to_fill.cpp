/*
 * Boxes the rotated vertices in one pass, then derives zoom and centre from that box, or keeps the
 * preset framing when the box has no usable size.
 */
#include "render/frame_object_to_fill.h"

#include <algorithm>
#include <cmath>

ObjectFraming frame_object_to_fill(const Float3* vertices, uint32_t n, const float r[9], int side,
                                   float fill) {
    ObjectFraming f;
    f.zoom = float(side / 2);
    f.centre_x = side / 2;
    f.centre_y = side / 2;
    if (!vertices || n == 0) return f;
    // As the frame's transform: the point times the matrix's rows, so x and y take its
    // first two columns.
    float lo_x = INFINITY, hi_x = -INFINITY, lo_y = INFINITY, hi_y = -INFINITY;
    for (uint32_t i = 0; i < n; ++i) {
        const Float3& v = vertices[i];
        const float x = r[0] * v.x + r[3] * v.y + r[6] * v.z;
        const float y = r[1] * v.x + r[4] * v.y + r[7] * v.z;
        // A single infinite coordinate would make the extent infinite and lose the fit for the
        // whole object.
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        lo_x = std::min(lo_x, x);
        hi_x = std::max(hi_x, x);
        lo_y = std::min(lo_y, y);
        hi_y = std::max(hi_y, y);
    }
    const float extent = std::max(hi_x - lo_x, hi_y - lo_y);
    // If every vertex was skipped, extent is still -INFINITY and fails here too.
    if (!(extent > 0) || !std::isfinite(extent)) return f;
    f.zoom = fill * float(side) / extent;
    f.picture_width = (hi_x - lo_x) * f.zoom;
    f.picture_height = (hi_y - lo_y) * f.zoom;
    // With side 200, fill 0.8 and x from 1 to 5 as the longer side, zoom is 40 and centre_x is 100
    // - 120 = -20, so the picture spans 20 to 180.
    f.centre_x = int32_t(std::lround(float(side) / 2 - f.zoom * (lo_x + hi_x) / 2));
    f.centre_y = int32_t(std::lround(float(side) / 2 - f.zoom * (lo_y + hi_y) / 2));
    return f;
}
