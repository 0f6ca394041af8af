// The limit on fragments per pixel: the open pixels of a row as a disjoint-set forest.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "raster/layer_cap.h"

namespace {

struct Cap {
    int width, height;
    std::vector<uint8_t> count;
    std::vector<uint16_t> next;
    LayerCap cap;
    Cap(int w, int h) : width(w), height(h), count(size_t(w) * h), next(size_t(w) * h) {
        cap = LayerCap{count.data(), next.data(), w};
        open_layer_cap(cap, 0, h, 0, w);
    }
    std::vector<std::pair<int, int>> runs(int y, int x, int end) {
        std::vector<std::pair<int, int>> out;
        for_each_open_run(cap, y, x, end, 1, [&](int a, int b) { out.push_back({a, b}); });
        return out;
    }
};

TEST(LayerCap, APixelClosesAtTheLimitAndRunsSkipIt) {
    Cap c(16, 2);
    for (int i = 0; i < LAYER_LIMIT - 1; ++i) take_fragments(c.cap, 1, 4, 8, 1);
    EXPECT_EQ(next_open_pixel(c.cap, 1, 4, 8), 4);  // 254 fragments: still open
    take_fragments(c.cap, 1, 5, 7, 1);
    EXPECT_EQ(c.count[16 + 5], LAYER_LIMIT);
    EXPECT_EQ(c.count[16 + 4], LAYER_LIMIT - 1);
    EXPECT_EQ(next_open_pixel(c.cap, 1, 5, 16), 7);
    using Runs = std::vector<std::pair<int, int>>;
    EXPECT_EQ(c.runs(1, 0, 16), (Runs{{0, 5}, {7, 16}}));
    // for_each_open_run counted one more on each pixel it gave: 4 and 7 close now.
    EXPECT_EQ(c.runs(1, 3, 9), (Runs{{3, 4}, {8, 9}}));
    EXPECT_EQ(c.runs(0, 0, 16), (Runs{{0, 16}}));  // another row is apart
}

TEST(LayerCap, ASearchStopsAtItsEnd) {
    Cap c(12, 1);
    take_fragments(c.cap, 0, 2, 10, 300);  // more than the limit at once
    EXPECT_EQ(next_open_pixel(c.cap, 0, 2, 6), 6);
    EXPECT_EQ(next_open_pixel(c.cap, 0, 2, 12), 10);
    EXPECT_EQ(next_open_pixel(c.cap, 0, 0, 12), 0);
    // A worker drawing columns [0, 6) never writes an entry at 6 or beyond.
    const std::vector<uint16_t> right(c.next.begin() + 6, c.next.end());
    next_open_pixel(c.cap, 0, 2, 6);
    EXPECT_EQ(std::vector<uint16_t>(c.next.begin() + 6, c.next.end()), right);
    open_layer_cap(c.cap, 0, 1, 0, 12);
    EXPECT_EQ(c.runs(0, 0, 12), (std::vector<std::pair<int, int>>{{0, 12}}));
}

}  // namespace
