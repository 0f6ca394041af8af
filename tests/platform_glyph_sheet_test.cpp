// The generated glyph sheet: ASCII shapes where the program writes text, blanks elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "platform/glyph_sheet.h"

using platform::GLYPH_COUNT;
using platform::GLYPH_HEIGHT;
using platform::GLYPH_SHEET;

namespace {

TEST(GlyphSheet, PrintableAsciiHasDistinctShapesAndTheRestIsBlank) {
    std::set<std::vector<uint8_t>> shapes;
    for (int c = 0; c < GLYPH_COUNT; ++c) {
        const std::vector<uint8_t> rows(GLYPH_SHEET[c], GLYPH_SHEET[c] + GLYPH_HEIGHT);
        const bool blank = std::all_of(rows.begin(), rows.end(), [](uint8_t r) { return r == 0; });
        if (c > 32 && c < 127) {
            EXPECT_FALSE(blank) << c;
            shapes.insert(rows);
        } else {
            EXPECT_TRUE(blank) << c;  // space, control codes and the upper half
        }
    }
    EXPECT_EQ(shapes.size(), 94u);
}

}  // namespace
