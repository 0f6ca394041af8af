// Markers on a list of points, drawn into the frame and, with the point's index, into the
// item buffer that picking reads.
#include <emmintrin.h>

#include <cstddef>

#include "panel/edit_selection.h"
#include "render/round_to_int.h"

namespace {

constexpr uint32_t MARKER_YELLOW = 0xFFFF00;

// Nearest integer with ties to even (the processor's default rounding); NaN and values
// beyond the int range give INT_MIN, which every bounds test rejects.
}  // namespace

void draw_point_markers(const Float3* points, uint32_t count, uint32_t* frame, uint32_t* item, int width,
                        int height) {
    for (uint32_t i = 0; i < count; ++i) {
        const int x = round_to_int32(points[i].x), y = round_to_int32(points[i].y);
        if (x < 4 || x >= width - 4 || y < 4 || y >= height - 4) continue;
        for (int row = y - 3; row <= y + 2; ++row) {
            for (int column = x - 3; column <= x + 2; ++column) {
                const size_t k = size_t(row) * width + column;
                frame[k] = MARKER_YELLOW;
                item[k] = i;
            }
        }
    }
}
