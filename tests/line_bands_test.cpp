// The three line routines of the line models drawn in bands of rows: every band split of
// every line, and of a list of overlapping lines drawn in order, gives the pixels (and
// for the textured line the depths) of the whole lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "maps/maps.h"
#include "raster/integer_fillers.h"
#include "render/line_drawing.h"
#include "render/pixel_buffers.h"

namespace {

constexpr int W = 64, H = 64;

struct Line {
    int x0, y0, x1, y1;
    int depth0, depth1;  // the textured line's depths
};

struct Target {
    std::vector<uint32_t> frame = std::vector<uint32_t>(W * H, 0xDEADBEEF);
    std::vector<int32_t> depth = std::vector<int32_t>(W * H, int32_t(Z_CLEAR_FIXED));
};

// Texel i is i, so a pixel shows which texel (and so which map coordinates) it took.
const std::vector<uint32_t>& index_map() {
    static const std::vector<uint32_t> map = [] {
        std::vector<uint32_t> m(MAP_TEXELS);
        for (int i = 0; i < MAP_TEXELS; ++i) m[size_t(i)] = uint32_t(i);
        return m;
    }();
    return map;
}

enum class Routine { Gouraud, Textured, Simple };

// The inputs of line i of a list: colours or map coordinates of its own, so that
// overwrites show.
struct LineInputs {
    float colour_a[3], colour_b[3];
    LineEndpoint p, q;
    uint32_t colour;
    LineInputs(const Line& l, int i)
        : colour_a{3.0f + i, 250.0f - 3 * i, 17.25f},
          colour_b{240.0f - i, 9.0f + i, 201.5f},
          p{int16_t(l.x0), int16_t(l.y0), int16_t(l.depth0), int16_t(7 + i), int16_t(300 - i)},
          q{int16_t(l.x1), int16_t(l.y1), int16_t(l.depth1), int16_t(500 - 5 * i), int16_t(2 * i)},
          colour(0x00FF00u + uint32_t(i)) {}
};

// The whole line with the routine's own whole-view form.
void draw_whole(Routine r, const Line& l, int i, Target& t) {
    const LineInputs in(l, i);
    switch (r) {
    case Routine::Gouraud:
        draw_gouraud_line(l.x0, l.y0, in.colour_a, l.x1, l.y1, in.colour_b, t.frame.data(), W, H);
        break;
    case Routine::Textured:
        draw_textured_line(in.p, in.q, index_map().data(), t.frame.data(), t.depth.data(), W, H);
        break;
    case Routine::Simple: draw_line(l.x0, l.y0, l.x1, l.y1, 0, 0, W, H, t.frame.data(), W, in.colour); break;
    }
}

// Its rows [begin, end) only.
void draw_rows(Routine r, const Line& l, int i, Target& t, int begin, int end) {
    const LineInputs in(l, i);
    switch (r) {
    case Routine::Gouraud:
        draw_gouraud_line_in_rows(l.x0, l.y0, in.colour_a, l.x1, l.y1, in.colour_b, t.frame.data(), W, H,
                                  begin, end);
        break;
    case Routine::Textured:
        draw_textured_line_in_rows(in.p, in.q, index_map().data(), t.frame.data(), t.depth.data(), W, H,
                                   begin, end);
        break;
    case Routine::Simple:
        draw_line_in_rows(l.x0, l.y0, l.x1, l.y1, 0, 0, W, H, t.frame.data(), W, in.colour, begin, end);
        break;
    }
}

// The whole lines, then the same lines band by band for the band starts `cuts` (each band
// draws every line in list order).
void expect_bands_match(Routine r, const std::vector<Line>& lines, const std::vector<int>& cuts,
                        const std::string& what) {
    Target whole, banded;
    for (size_t i = 0; i < lines.size(); ++i) draw_whole(r, lines[i], int(i), whole);
    // Each band on a target of its own, as a worker would: it writes only its rows.
    for (size_t c = 0; c < cuts.size(); ++c) {
        const int begin = cuts[c], end = c + 1 < cuts.size() ? cuts[c + 1] : H;
        Target band;
        for (size_t i = 0; i < lines.size(); ++i) draw_rows(r, lines[i], int(i), band, begin, end);
        const Target untouched;
        for (int y = 0; y < H; ++y) {
            const size_t row = size_t(y) * W;
            const Target& from = y >= begin && y < end ? band : untouched;
            if (&from == &untouched) {
                for (int x = 0; x < W; ++x)
                    ASSERT_TRUE(band.frame[row + x] == 0xDEADBEEF &&
                                band.depth[row + x] == int32_t(Z_CLEAR_FIXED))
                        << what << ": band " << begin << ".." << end << " wrote " << x << "," << y;
                continue;
            }
            std::copy_n(band.frame.begin() + row, W, banded.frame.begin() + row);
            std::copy_n(band.depth.begin() + row, W, banded.depth.begin() + row);
        }
    }
    ASSERT_EQ(whole.frame, banded.frame) << what;
    ASSERT_EQ(whole.depth, banded.depth) << what;
}

// Steep, shallow, diagonal, reversed, horizontal, vertical, one pixel, at the view's
// edges, out of it, and long lines that cross many rows at odd slopes.
const std::vector<Line> LINE_TABLE = {
    {5, 3, 9, 60, 10, 900},   {9, 60, 5, 3, 900, 10},  {2, 10, 61, 17, -40, 40}, {61, 17, 2, 10, 40, -40},
    {3, 3, 50, 50, 0, 0},     {50, 3, 3, 50, 5, 5},    {10, 20, 40, 20, 7, 7},   {40, 20, 10, 20, 7, 7},
    {30, 2, 30, 61, 100, 1},  {30, 61, 30, 2, 1, 100}, {12, 12, 12, 12, 3, 3},   {0, 0, 63, 63, 0, 2000},
    {63, 0, 0, 63, 9, 9},     {0, 31, 63, 32, 4, 4},   {2, 2, 63, 2, 1, 1},      {2, 63, 62, 63, 0, 0},
    {64, 5, 10, 10, 0, 0},    {10, 10, 5, 64, 0, 0},   {-1, 5, 10, 10, 0, 0},    {1, 40, 2, 2, 11, 12},
    {7, 0, 8, 63, -300, 300}, {0, 13, 63, 50, 20, 1},  {33, 1, 34, 2, 0, 0},     {20, 44, 21, 46, 0, 0},
};

// A fixed spread of lines: short and long, some out of the view.
std::vector<Line> random_lines(int count) {
    std::vector<Line> out;
    uint32_t s = 12345;
    auto next = [&s](int n) {
        s = s * 1103515245u + 12345u;
        return int((s >> 8) % uint32_t(n));
    };
    for (int i = 0; i < count; ++i) {
        const int x0 = next(66) - 1, y0 = next(66) - 1;
        const int reach = i % 3 == 0 ? 64 : 9;
        out.push_back(Line{x0, y0, x0 + next(2 * reach + 1) - reach, y0 + next(2 * reach + 1) - reach,
                           next(2000) - 1000, next(2000) - 1000});
    }
    return out;
}

// The band splits: every row alone; two bands cut at every row; three and four bands of
// even height at every phase of their cuts.
std::vector<std::vector<int>> band_splits() {
    std::vector<std::vector<int>> splits;
    std::vector<int> rows;
    for (int y = 0; y < H; ++y) rows.push_back(y);
    splits.push_back(rows);
    for (int y = 1; y < H; ++y) splits.push_back({0, y});
    for (int bands : {3, 4})
        for (int phase = 1; phase <= H / bands; ++phase) {
            std::vector<int> cuts = {0};
            for (int b = 0; b + 1 < bands; ++b) cuts.push_back(phase + b * (H / bands));
            splits.push_back(cuts);
        }
    return splits;
}

const char* name_of(Routine r) {
    return r == Routine::Gouraud ? "gouraud" : r == Routine::Textured ? "textured" : "simple";
}

}  // namespace

TEST(LineBands, EachLineInAnyBandsGivesThePixelsOfTheWholeLine) {
    std::vector<Line> lines = LINE_TABLE;
    for (const Line& l : random_lines(60)) lines.push_back(l);
    const auto splits = band_splits();
    for (Routine r : {Routine::Gouraud, Routine::Textured, Routine::Simple})
        for (const Line& l : lines)
            for (size_t s = 0; s < splits.size(); ++s)
                expect_bands_match(r, {l}, splits[s],
                                   std::string(name_of(r)) + " line " + std::to_string(l.x0) + "," +
                                       std::to_string(l.y0) + " - " + std::to_string(l.x1) + "," +
                                       std::to_string(l.y1) + " split " + std::to_string(s));
}

// Overlapping lines in list order: later lines overwrite earlier ones (Gouraud, simple), and
// the textured line keeps the first of equal depths; the same in every band.
TEST(LineBands, OverlappingLinesInBandsKeepTheOrderAndTheDepthTies) {
    std::vector<Line> lines = {{5, 5, 50, 40, 100, 100}, {50, 40, 5, 5, 100, 100},  {5, 5, 50, 40, 100, 100},
                               {5, 40, 50, 5, 100, 100}, {27, 2, 28, 60, 100, 100}, {2, 22, 60, 23, 100, 100},
                               {5, 5, 50, 40, 99, 101}};
    for (const Line& l : random_lines(200)) lines.push_back(l);
    for (Routine r : {Routine::Gouraud, Routine::Textured, Routine::Simple})
        for (const auto& cuts : band_splits()) expect_bands_match(r, lines, cuts, name_of(r));
}
