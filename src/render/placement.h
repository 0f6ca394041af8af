// Where a merged object (the last merged_vertex_count vertices) is drawn: an offset of
// 2 (merged_position - 200) pixels in x, y and depth, and a size of merged_scale / 200.
#pragma once

#include <cstdint>

struct Placement {
    int16_t merged_position[3] = {200, 200, 200};  // signed: a handle dragged past the editor keeps moving
    int16_t merged_scale = 200;
};
