/*
 * Checks scroll_texture on a map 512 texels wide whose texels hold their own index, so a value
 * found after the call tells which row and column it was copied from. Texels whose source would
 * lie beyond the map keep what they had, separately for rows and for columns.
 */
#include <gtest/gtest.h>

#include <vector>

#include "maps/maps.h"
#include "panel/scroll_texture.h"

namespace {
std::vector<uint32_t> numbered() {
    std::vector<uint32_t> t(MAP_TEXELS);
    for (int i = 0; i < MAP_TEXELS; ++i) t[static_cast<size_t>(i)] = static_cast<uint32_t>(i);
    return t;
}
uint32_t at(const std::vector<uint32_t>& t, int row, int col) {
    return t[static_cast<size_t>(row * 512 + col)];
}
uint32_t texel(int row, int col) { return static_cast<uint32_t>(row * 512 + col); }
}  // namespace

TEST(ScrollTexture, RightDragByThreeAndUpByTwoMovesThePicture) {
    // The mouse moved by (+3, -2): d = previous - mouse = (-3, +2).
    std::vector<uint32_t> t = numbered();
    scroll_texture(t.data(), -3, 2);
    EXPECT_EQ(at(t, 0, 3), texel(2, 0));  // picture moved 3 right, 2 up
    EXPECT_EQ(at(t, 100, 511), texel(102, 508));
    EXPECT_EQ(at(t, 0, 0), texel(2, 0));       // first columns keep their (row-moved) texels
    EXPECT_EQ(at(t, 511, 10), texel(511, 7));  // last rows keep theirs
}

TEST(ScrollTexture, LeftAndDownMovesKeepTheUncoveredTexels) {
    std::vector<uint32_t> t = numbered();
    // Row r reads row r - 1 and column c reads c + 5. Row 0 has no row above, so it only shifts
    // sideways; column 510 would need 515, so it only moves down.
    scroll_texture(t.data(), 5, -1);
    EXPECT_EQ(at(t, 1, 0), texel(0, 5));
    EXPECT_EQ(at(t, 0, 0), texel(0, 5));
    EXPECT_EQ(at(t, 3, 510), texel(2, 510));
}

TEST(ScrollTexture, MovesOfAWholeMapOrMoreCopyNothing) {
    std::vector<uint32_t> t = numbered();
    scroll_texture(t.data(), 512, -600);
    EXPECT_EQ(t, numbered());
}
