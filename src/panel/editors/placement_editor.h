// The placement editor of a merged object: a 400 x 400 bitmap with three handles that set
// where the merged object sits (merged_position, in 2-pixel steps from the neutral 200)
// and how large it is drawn (merged_scale / 200).
#pragma once

#include <cstdint>

#include "render/placement.h"

constexpr uint32_t PLACEMENT_BACKGROUND = 0xFF1F1F1F;  // dark grey, tag 0xFF

// Fills the bitmap with PLACEMENT_BACKGROUND, then draws three 5 x 5 handles, each over
// columns x - 5 .. x - 1 and rows y - 2 .. y + 2 with x and y first clamped to 5 .. 395,
// in pixels (tag << 24) | colour:
//   tag 1, PALETTE_CYAN,    at (merged_position x, merged_position y);
//   tag 2, PALETTE_MAGENTA, at (5, merged_position z);
//   tag 3, PALETTE_YELLOW,  at (390, merged_scale).
// The top byte is the tag and is not shown.
void draw_placement_editor(const Placement& at, uint32_t* placement);

// The handle tag (1, 2 or 3) of the bitmap pixel at editor position (px, py), 0 for the
// background or a position outside the 400 x 400 editor.
int placement_handle_at(const uint32_t* placement, int px, int py);

// A drag of handle 1 sets merged_position x = px and y = py, handle 2 merged_position z =
// py, handle 3 merged_scale = py (editor positions as 16-bit values); any other handle
// changes nothing.
void drag_placement_handle(Placement& at, int handle, int16_t px, int16_t py);
