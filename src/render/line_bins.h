// The per-frame front end of the line and point models (9, 11 to 14): the edges (or, for
// the points, the pixels of the vertices) binned by band of rows, so that each band draws
// only what reaches its rows instead of testing every edge. Each bin keeps its items in
// array order, and binner share s took the items [s N / binners, (s + 1) N / binners), so
// a band reading its bins share by share sees its edges in edge order: lines overwrite
// each other and meet the depth test as in one pass over all of them.
#pragma once

#include <cstdint>
#include <vector>

// The records one binner share found for one band: items[0, count), in 32-bit words. The array keeps its room
// from frame to frame; each bin has a cache line of its own.
struct alignas(64) LineBin {
    std::vector<uint32_t> items;
    uint32_t count = 0;
};

// Kept by the caller from frame to frame (inside FrameInputs) so the arrays keep their
// room.
struct LineBins {
    bool ready = false;  // filled for the frame being drawn
    int bands = 0;       // the raster pass's share count the bins are for
    int binners = 0;     // the shares the items were binned in
    // Records of binner share s for band b at bins[s * bands + b] (render/line_records.h):
    // of the edges whose two endpoints round to pixels inside the view and whose rows meet
    // the band (models 9, 11, 12, 13), or the pixel indices y W + x of the vertices inside
    // the view (model 14). A bin's count is in words.
    std::vector<LineBin> bins;
    std::vector<uint16_t> band_of_row;  // per view row
    // Model 9: the LightMap texel of each vertex, looked up once instead of once per edge
    // end.
    std::vector<uint32_t> vertex_texels;
    // The bands by decreasing number of items, the order the raster pass hands them out.
    std::vector<int> band_order;
};
