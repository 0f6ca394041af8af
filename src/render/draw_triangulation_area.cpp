// The triangulation-area rectangle with its two corner handles. The handles also mark
// their pixels in HandleMap, two bits per pixel, so that a press in the view can tell
// which corner it grabbed.
#include <cstring>

#include "render/line_drawing.h"
#include "render/overlays.h"

namespace {

void draw_corner_handle(int32_t x, int32_t y, uint32_t bit, PixelBuffers& b) {
    if (!(x > 5 && x < b.width - 4 && y > 5 && y < b.height - 4)) return;
    for (int32_t py = y - 3; py <= y + 2; ++py)
        for (int32_t px = x - 3; px <= x + 2; ++px) {
            const size_t p = static_cast<size_t>(py) * b.width + px;
            b.frame[p] = PALETTE_YELLOW;
            const size_t k = 2 * p + bit;
            b.handle_map[k >> 3] = static_cast<uint8_t>(b.handle_map[k >> 3] | (1u << (k & 7)));
        }
}

}  // namespace

void draw_triangulation_area(const float area[4], PixelBuffers& b) {
    if (!b.frame || !b.handle_map) return;
    std::memset(b.handle_map, 0, handle_map_bytes(b.width, b.height));
    const int32_t x1 = round_to_int32(area[0]), y1 = round_to_int32(area[1]);
    const int32_t x2 = round_to_int32(area[2]), y2 = round_to_int32(area[3]);
    draw_rectangle(x1, y1, x2, y2, PALETTE_GREEN, b.frame, b.width, b.width, b.height);
    draw_corner_handle(x1, y1, HANDLE_BIT_FIRST_CORNER, b);
    draw_corner_handle(x2, y2, HANDLE_BIT_SECOND_CORNER, b);
}
