// Text, lines, runs and rectangles on small bitmaps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "platform/glyph_sheet.h"
#include "platform/draw_text.h"
#include "render/line_drawing.h"

using platform::draw_text;
using platform::draw_text_on;
using platform::GLYPH_HEIGHT;
using platform::GLYPH_SHEET;
using platform::GLYPH_WIDTH;

namespace {

// Checks line, run, rectangle and text drawing on small 32-bit bitmaps by comparing sets of
// touched pixels. A Bitmap starts filled with one background colour, a drawing function writes
// into its raw buffer, and changed() turns the result into a set of (x, y) pairs. The expected set
// is built by hand, from row_span joined with operator+ or from the glyph table. A pixel counts as
// touched only if its colour differs from the background, so the ink must be another colour.
constexpr uint32_t BACKGROUND = 0x123456;
constexpr uint32_t INK = 0xABCDEF;

using Pixels = std::set<std::pair<int, int>>;  // (x, y)

struct Bitmap {
    int width, height;
    std::vector<uint32_t> pixels;
    Bitmap(int w, int h) : width(w), height(h), pixels(size_t(w) * h, BACKGROUND) {}
    uint32_t* data() { return pixels.data(); }
    uint32_t at(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // Every pixel that no longer has the background colour.
    Pixels changed() const {
        Pixels out;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (at(x, y) != BACKGROUND) out.insert({x, y});
        return out;
    }
};

// Draws on a fresh bitmap with bounds (0, 0)-(w, h) and a stride of w, so no earlier line can show
// in the result.
Pixels line_pixels(int x0, int y0, int x1, int y1, int w = 32, int h = 32) {
    Bitmap b(w, h);
    draw_line(x0, y0, x1, y1, 0, 0, w, h, b.data(), w, INK);
    return b.changed();
}

Pixels row_span(int y, int from, int to_inclusive) {
    Pixels out;
    for (int x = from; x <= to_inclusive; ++x) out.insert({x, y});
    return out;
}

// The left set is taken by value, so the union is built in a copy and neither operand changes.
Pixels operator+(Pixels a, const Pixels& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// Equal ends still give one pixel, although a longer horizontal line leaves out its right end.
TEST(DrawLine, SinglePointIsOnePixel) { EXPECT_EQ(line_pixels(2, 2, 2, 2), (Pixels{{2, 2}})); }

TEST(DrawLine, HorizontalLineStopsBeforeItsRightEnd) {
    EXPECT_EQ(line_pixels(10, 5, 20, 5), row_span(5, 10, 19));
    EXPECT_EQ(line_pixels(20, 5, 10, 5), row_span(5, 10, 19));
}

TEST(DrawLine, VerticalLineHasOnePixelPerRow) {
    Pixels expected;
    for (int y = 10; y <= 20; ++y) expected.insert({10, y});
    EXPECT_EQ(line_pixels(10, 10, 10, 20), expected);
    EXPECT_EQ(line_pixels(10, 20, 10, 10), expected);
}

TEST(DrawLine, SlopedLinesStepIn16Point16FromTheUpperEnd) {
    // slope = (10 << 16) / 3 = 218453; x starts at (2 << 16) + 0x7FFF.
    const Pixels right = row_span(2, 2, 4) + row_span(3, 5, 8) + row_span(4, 9, 11);
    // x runs through 163839, 382292, 600745 and 819198, whose whole parts are 2, 5, 9 and 12. Each
    // row covers one of these up to just before the next: 2-4, 5-8 and 9-11.
    EXPECT_EQ(line_pixels(2, 2, 12, 4), right);
    EXPECT_EQ(line_pixels(12, 4, 2, 2), right);
    // slope = trunc((-10 << 16) / 3) = -218453 from (12 << 16) + 0x7FFF.
    const Pixels left = row_span(2, 9, 11) + row_span(3, 5, 8) + row_span(4, 2, 4);
    // Going left, x runs 819199, 600746, 382293, 163840, with whole parts 12, 9, 5 and 2. The
    // larger part of each pair is now the excluded end, so the rows are 9-11, 5-8 and 2-4.
    EXPECT_EQ(line_pixels(12, 2, 2, 4), left);
    // A steep line: one pixel per row, x advancing by 1/2 pixel per row.
    EXPECT_EQ(line_pixels(3, 3, 5, 6), (Pixels{{3, 3}, {3, 4}, {4, 5}, {4, 6}}));
}

TEST(DrawLine, AnyEndpointOutOfBoundsDropsTheWholeLine) {
    struct Case {
        int x0, y0, x1, y1;
        bool drawn;
    };
    // Bounds (0, 0)-(32, 32): 2 <= x, y <= 31.
    const Case cases[] = {
        {1, 5, 10, 5, false},   {2, 5, 31, 5, true},   {2, 5, 32, 5, false},
        {10, 1, 10, 20, false}, {10, 2, 10, 31, true}, {10, 2, 10, 32, false},
        {5, 5, 40, 40, false},  {-3, 5, 5, 5, false},  {31, 31, 31, 31, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(!line_pixels(c.x0, c.y0, c.x1, c.y1).empty(), c.drawn)
            << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
    }
    // The bounds are offsets from the given lower corner, not from 0.
    Bitmap b(32, 32);
    // With the lower corner at (4, 10), x must be at least 4 + 2 = 6 and y at least 12. x = 5
    // drops the line, which also leaves the bitmap unused for the next call.
    draw_line(5, 12, 9, 12, 4, 10, 32, 32, b.data(), 32, INK);
    EXPECT_TRUE(b.changed().empty());
    draw_line(6, 12, 9, 12, 4, 10, 32, 32, b.data(), 32, INK);
    EXPECT_EQ(b.changed(), row_span(12, 6, 8));
}

TEST(DrawLine, EveryLineStaysInItsBoxAndCoversEachRow) {
    // All endpoint pairs of a 10 x 8 grid of valid points.
    constexpr int W = 12, H = 10;
    // The 80 valid points give 6400 ordered pairs, so each line is also drawn with its ends
    // swapped.
    for (int x0 = 2; x0 < W; ++x0)
        for (int y0 = 2; y0 < H; ++y0)
            for (int x1 = 2; x1 < W; ++x1)
                for (int y1 = 2; y1 < H; ++y1) {
                    const Pixels p = line_pixels(x0, y0, x1, y1, W, H);
                    std::set<int> rows;
                    for (auto [x, y] : p) {
                        ASSERT_GE(x, std::min(x0, x1));
                        ASSERT_LE(x, std::max(x0, x1));
                        ASSERT_GE(y, std::min(y0, y1));
                        ASSERT_LE(y, std::max(y0, y1));
                        rows.insert(y);
                    }
                    // Together with the box check, this count proves that no row between the two
                    // ends is skipped.
                    ASSERT_EQ(int(rows.size()), std::abs(y1 - y0) + 1)
                        << x0 << "," << y0 << " - " << x1 << "," << y1;
                }
}

TEST(DrawRun, WritesLowUpToHighOrOnePixel) {
    Bitmap b(16, 4);
    // The ends come high first and the run is still 4 to 8: their order does not matter and the
    // higher one is left out.
    draw_run(1, 9, 4, b.data(), 16, INK);
    EXPECT_EQ(b.changed(), row_span(1, 4, 8));
    Bitmap c(16, 4);
    draw_run(2, 7, 7, c.data(), 16, INK);
    EXPECT_EQ(c.changed(), (Pixels{{7, 2}}));
}

TEST(DrawRectangle, OutlineCoversBothCorners) {
    Bitmap b(10, 10);
    draw_rectangle(2, 2, 6, 5, INK, b.data(), 10, 10, 10);
    Pixels border;
    // All four corners are expected, including (6, 2) and (6, 5), which a horizontal line leaves
    // out at its right end.
    for (int x = 2; x <= 6; ++x) border.insert({x, 2}), border.insert({x, 5});
    for (int y = 2; y <= 5; ++y) border.insert({2, y}), border.insert({6, y});
    EXPECT_EQ(b.changed(), border);
}

TEST(DrawRectangle, SidesWithAnEndpointOutOfBoundsAreDropped) {
    // x2 = 10 is outside a 10-wide bitmap: only the left side (x1, y2)-(x1, y1) is drawn.
    Bitmap b(10, 10);
    draw_rectangle(3, 2, 10, 6, INK, b.data(), 10, 10, 10);
    Pixels left;
    for (int y = 2; y <= 6; ++y) left.insert({3, y});
    EXPECT_EQ(b.changed(), left);
}

// Bit 7 of a glyph row is its leftmost pixel, so column k tests 0x80 >> k. A row byte of 0xC0
// would give x and x + 1.
Pixels glyph_ink(unsigned char c, int x, int y) {
    Pixels out;
    for (int r = 0; r < GLYPH_HEIGHT; ++r)
        for (int k = 0; k < GLYPH_WIDTH; ++k)
            if (GLYPH_SHEET[c][r] & (0x80 >> k)) out.insert({x + k, y + r});
    return out;
}

TEST(DrawText, InkIsWhiteAndEverythingElseIsKept) {
    Bitmap b(40, 20);
    draw_text(3, 2, b.data(), 40, "Ab");
    // Cells are 8 pixels wide, so the second character starts at 3 + 8 = 11.
    const Pixels expected = glyph_ink('A', 3, 2) + glyph_ink('b', 11, 2);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(b.changed(), expected);
    for (auto [x, y] : expected) EXPECT_EQ(b.at(x, y), 0xFFFFFFu);
}

TEST(DrawText, TrailingSpacesDrawNothingAndTheEmptyTextIsANoOp) {
    Bitmap a(100, 20), b(100, 20);
    draw_text(3, 2, a.data(), 100, "rotary    ");
    draw_text(3, 2, b.data(), 100, "rotary");
    EXPECT_EQ(a.pixels, b.pixels);
    // Six characters from x = 3 end before 3 + 48 = 51, so the four spaces would begin there.
    for (auto [x, y] : a.changed()) EXPECT_LT(x, 3 + 6 * 8);
    Bitmap c(16, 16);
    draw_text(0, 0, c.data(), 16, "");
    EXPECT_TRUE(c.changed().empty());
}

TEST(DrawTextOn, PaintsWholeCellsInInkAndPaper) {
    Bitmap b(30, 20);
    draw_text_on(4, 1, b.data(), 30, "x ", 0x000000, 0xFFFFFF);
    const Pixels ink = glyph_ink('x', 4, 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 30; ++x) {
            // Two cells of 8 x 16 pixels from (4, 1) cover x 4 to 19 and y 1 to 16. The space has
            // a cell too, filled with paper.
            const bool in_cells = x >= 4 && x < 20 && y >= 1 && y < 17;
            const uint32_t expected = !in_cells ? BACKGROUND : (ink.count({x, y}) ? 0x000000u : 0xFFFFFFu);
            ASSERT_EQ(b.at(x, y), expected) << x << "," << y;
        }
}

}  // namespace
