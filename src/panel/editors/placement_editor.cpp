/*
 * Draws the placement's values as three handles and puts each handle's number in the top byte of
 * its pixels, so the hit test needs nothing but the bitmap. A drag changes the Placement alone;
 * the bitmap must be redrawn before a hit test finds the handle in its new place.
 */
#include "panel/editors/placement_editor.h"

#include <algorithm>
#include <cstddef>

#include "panel/panel_bitmaps.h"
#include "render/palette.h"

namespace {

void draw_handle(uint32_t* placement, int x, int y, uint32_t tag, uint32_t colour) {
    // Keeps the whole handle inside the bitmap: x = 5 covers columns 0 to 4, and y = 395 covers
    // rows 393 to 397.
    x = std::clamp(x, 5, 395);
    y = std::clamp(y, 5, 395);
    // The colour's top byte must be zero, or it would mix with the tag.
    const uint32_t pixel = (tag << 24) | colour;
    for (int row = y - 2; row <= y + 2; ++row)
        for (int column = x - 5; column <= x - 1; ++column)
            placement[size_t(row) * PLACEMENT_WIDTH + size_t(column)] = pixel;
}

}  // namespace

void draw_placement_editor(const Placement& at, uint32_t* placement) {
    std::fill(placement, placement + PLACEMENT_WIDTH * PLACEMENT_HEIGHT, PLACEMENT_BACKGROUND);
    draw_handle(placement, at.merged_position[0], at.merged_position[1], 1, PALETTE_CYAN);
    draw_handle(placement, 5, at.merged_position[2], 2, PALETTE_MAGENTA);
    draw_handle(placement, 390, at.merged_scale, 3, PALETTE_YELLOW);
}

int placement_handle_at(const uint32_t* placement, int px, int py) {
    if (px < 0 || px >= PLACEMENT_WIDTH || py < 0 || py >= PLACEMENT_HEIGHT) return 0;
    const uint32_t tag = placement[size_t(py) * PLACEMENT_WIDTH + size_t(px)] >> 24;
    return tag >= 1 && tag <= 3 ? int(tag) : 0;
}

void drag_placement_handle(Placement& at, int handle, int16_t px, int16_t py) {
    switch (handle) {
    case 1:
        at.merged_position[0] = px;
        at.merged_position[1] = py;
        break;
    case 2: at.merged_position[2] = py; break;
    case 3: at.merged_scale = py; break;
    default: break;
    }
}
