// A limit on the fragments one pixel takes in one pass of a frame. A frame of many faces
// stacked over the same pixels (thousands of large, distinct faces over each other) would
// otherwise cost its faces times their area; with the limit, a pixel that has taken
// LAYER_LIMIT fragments in the pass is closed and the spans skip it, so the pass costs its
// faces' rows plus LAYER_LIMIT fragments per pixel at most. Real objects stay far below the
// limit (a closed surface covers a pixel a few times), so their pixels never change.
//
// The pixels still open in a row form a disjoint-set forest: an open pixel is its own
// root, a closed pixel points further right, past closed pixels only (path halving keeps
// the chains short), so the next open pixel is found without visiting the closed ones.
// A pass splits the view into bands or tiles, each drawn by one worker; the search never
// reads or writes past the end it is given, so workers on the two halves of a row never
// touch the same entry.
#pragma once

#include <atomic>
#include <cstdint>

constexpr uint8_t LAYER_LIMIT = 255;

struct LayerCap {
    uint8_t* count = nullptr;  // per pixel: fragments taken in this pass, at most LAYER_LIMIT
    uint16_t* next = nullptr;  // per pixel: its own column while open, else a column further right
    int width = 0;
    std::atomic<uint64_t>* taken = nullptr;  // when set, gains every fragment taken (tests)
};

// Opens every pixel of rows [ymin, ymax), columns [xmin, xmax): count 0.
void open_layer_cap(const LayerCap& cap, int32_t ymin, int32_t ymax, int32_t xmin, int32_t xmax);

// The first open pixel of row y in [x, end), or end.
int32_t next_open_pixel(const LayerCap& cap, int32_t y, int32_t x, int32_t end);

// The end of the run of open pixels of row y that starts at the open pixel x (at most end).
int32_t open_run_end(const LayerCap& cap, int32_t y, int32_t x, int32_t end);

// Pixels [x, end) of row y take `amount` fragments each (saturating at LAYER_LIMIT); those
// that reach the limit close.
void take_fragments(const LayerCap& cap, int32_t y, int32_t x, int32_t end, uint32_t amount);

// Calls run(a, b) for every run [a, b) of open pixels of row y within [x, end), left to
// right, then counts one fragment (`amount`) on each of its pixels.
template <class Run>
inline void for_each_open_run(const LayerCap& cap, int32_t y, int32_t x, int32_t end, uint32_t amount,
                              Run&& run) {
    x = next_open_pixel(cap, y, x, end);
    while (x < end) {
        const int32_t run_end = open_run_end(cap, y, x, end);
        run(x, run_end);
        take_fragments(cap, y, x, run_end, amount);
        x = next_open_pixel(cap, y, run_end, end);
    }
}
