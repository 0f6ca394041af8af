/*
 * Tracks how full each pixel is and links full ones rightwards: open_layer_cap must reset an area
 * first, then take_fragments closes pixels that next_open_pixel and open_run_end pass over or stop
 * at.
 */
#include "raster/layer_cap.h"

#include <cstddef>
#include <cstring>

void open_layer_cap(const LayerCap& cap, int32_t ymin, int32_t ymax, int32_t xmin, int32_t xmax) {
    // Without this return a negative width would turn into a huge size_t in the memset.
    if (xmax <= xmin) return;
    for (int32_t y = ymin; y < ymax; ++y) {
        const size_t row = static_cast<size_t>(y) * cap.width;
        std::memset(cap.count + row + xmin, 0, static_cast<size_t>(xmax - xmin));
        for (int32_t x = xmin; x < xmax; ++x) cap.next[row + x] = static_cast<uint16_t>(x);
    }
}

int32_t next_open_pixel(const LayerCap& cap, int32_t y, int32_t x, int32_t end) {
    uint16_t* next = cap.next + static_cast<size_t>(y) * cap.width;
    while (x < end) {
        const int32_t n = next[x];
        if (n == x) return x;
        // An entry at or past end is not read, since another worker may own it. With links 3 to 4,
        // 4 to 5 and 5 open, a search from 3 relinks 3 to 5.
        if (n < end) {
            const int32_t skip = next[n];
            next[x] = static_cast<uint16_t>(skip);  // [x, n) and [n, skip) are closed
            x = skip;
        } else {
            x = n;
        }
    }
    return end;
}

int32_t open_run_end(const LayerCap& cap, int32_t y, int32_t x, int32_t end) {
    const uint16_t* next = cap.next + static_cast<size_t>(y) * cap.width;
    while (x < end && next[x] == x) ++x;
    return x;
}

void take_fragments(const LayerCap& cap, int32_t y, int32_t x, int32_t end, uint32_t amount) {
    const size_t row = static_cast<size_t>(y) * cap.width;
    uint8_t* count = cap.count + row;
    uint16_t* next = cap.next + row;
    // Clamping first keeps the sum below from wrapping.
    if (amount > LAYER_LIMIT) amount = LAYER_LIMIT;
    if (cap.taken && end > x) cap.taken->fetch_add(uint64_t(end - x), std::memory_order_relaxed);
    for (; x < end; ++x) {
        const uint32_t c = count[x] + amount;
        if (c < LAYER_LIMIT) {
            count[x] = static_cast<uint8_t>(c);
            continue;
        }
        count[x] = LAYER_LIMIT;
        // x + 1 may equal the row width, so that must fit 16 bits too.
        next[x] = static_cast<uint16_t>(x + 1);
    }
}
