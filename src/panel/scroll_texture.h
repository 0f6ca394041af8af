// Texture panning with the right button: moves the content of a 512 x 512 texture by
// whole texels, rows first, without wrap-around (the uncovered rows and columns keep
// their old texels). dx > 0 moves the picture left, dy > 0 up.
#pragma once

#include <cstdint>

void scroll_texture(uint32_t* texture_map, int dx, int dy);
