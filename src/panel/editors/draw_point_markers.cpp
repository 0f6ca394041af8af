// Markers on a list of points, drawn into the frame and, with the point's index, into the
// item buffer that picking reads.
#include "panel/editors/edit_selection.h"
#include "raster/round_to_int.h"

void draw_point_markers(const Float3* points, uint32_t count, uint32_t* frame, uint32_t* item, int width,
                        int height) {
    for (uint32_t i = 0; i < count; ++i) {
        const int x = round_to_int32(points[i].x), y = round_to_int32(points[i].y);
        if (x < 4 || x >= width - 4 || y < 4 || y >= height - 4) continue;
        draw_marker_square(frame, item, width, x, y, i);
    }
}
