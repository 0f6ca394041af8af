// The four basic fillers and their spans: coverage rules, band rejection, clipping,
// depth tests and the fixed-point details that decide single pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "raster/fillers.h"
#include "render/raster_inputs.h"
#include "render_fixture.h"

namespace {

constexpr int16_t ALL_ROWS_MIN = 0, ALL_ROWS_MAX = 100;

// Draws one triangle with the filler of the given kind (0 flat, 1 Gouraud, 2 texture,
// 3 float flat) at constant depth 10 into the canvas.
enum Kind { FLAT, GOURAUD, TEXTURE, FLOAT_FLAT };

void draw(Kind kind, Canvas& c, const ScreenPoint p[3], int16_t ymin = ALL_ROWS_MIN,
          int16_t ymax = ALL_ROWS_MAX, const uint32_t* map = nullptr) {
    const int16_t depths[3] = {10, 10, 10};
    switch (kind) {
    case FLAT: fill_flat_triangle(p, depths, 0x123456, c.target(ymin, ymax)); break;
    case GOURAUD: {
        const VertexColorDepth v[3] = {{10, 20, 30, 10}, {10, 20, 30, 10}, {10, 20, 30, 10}};
        fill_gouraud_triangle(p, v, c.target(ymin, ymax));
        break;
    }
    case TEXTURE: {
        static std::vector<uint32_t> flat_map(MAP_TEXELS, 0x00ABCDEF);
        const TexelPair t[3] = {{5, 5}, {5, 5}, {5, 5}};
        fill_texture_triangle(p, t, depths, map ? map : flat_map.data(), c.target(ymin, ymax));
        break;
    }
    case FLOAT_FLAT: {
        // Same canvas, depth reinterpreted: clear value 0x13880000 is a small positive
        // float, so clear to a large depth first.
        float* z = reinterpret_cast<float*>(c.depth.data());
        for (size_t i = 0; i < c.depth.size(); ++i) z[i] = 6000.1f;
        const float fd[3] = {10, 10, 10};
        fill_flat_float_triangle(p, fd, 0x123456, c.width, c.height, c.frame.data(), z);
        // Back to the integer marking the tests read: drawn pixels have a non-zero colour.
        for (size_t i = 0; i < c.depth.size(); ++i) c.depth[i] = c.frame[i] != 0 ? 0 : int32_t(Z_CLEAR_FIXED);
        break;
    }
    }
}

const Kind ALL_KINDS[] = {FLAT, GOURAUD, TEXTURE, FLOAT_FLAT};

TEST(BasicFillers, TriangleOnOneRowDrawsNothing) {
    for (Kind kind : ALL_KINDS) {
        Canvas c;
        const ScreenPoint p[3] = {sp(10, 5), sp(20, 5), sp(15, 5)};
        draw(kind, c, p);
        EXPECT_EQ(c.drawn_count(), 0) << "filler " << kind;
    }
}

TEST(BasicFillers, RightTriangleCoversTopRowAndNotBottomRow) {
    // (0,0), (8,0), (0,8): rows 0..7, row y from x 0 to 7 - y; row 8 empty.
    for (Kind kind : ALL_KINDS) {
        Canvas c;
        const ScreenPoint p[3] = {sp(0, 0), sp(8, 0), sp(0, 8)};
        draw(kind, c, p);
        for (int y = 0; y < 8; ++y) {
            EXPECT_EQ(c.row_extent(y), std::make_pair(0, 7 - y)) << "filler " << kind << " row " << y;
        }
        EXPECT_EQ(c.row_extent(8), std::make_pair(-1, -1)) << "filler " << kind;
        EXPECT_EQ(c.drawn_count(), 36) << "filler " << kind;
    }
}

TEST(BasicFillers, PointOrderDoesNotChangeCoverage) {
    const ScreenPoint base[3] = {sp(3, 2), sp(40, 17), sp(12, 50)};
    const int perms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (Kind kind : {FLAT, GOURAUD, TEXTURE}) {
        Canvas reference;
        draw(kind, reference, base);
        EXPECT_GT(reference.drawn_count(), 500);
        for (const auto& perm : perms) {
            Canvas c;
            const ScreenPoint p[3] = {base[perm[0]], base[perm[1]], base[perm[2]]};
            draw(kind, c, p);
            EXPECT_EQ(c.depth, reference.depth) << "filler " << kind;
        }
    }
}

TEST(BasicFillers, BandsSplitAFaceCrossingThemWithoutAVertexInside) {
    // a = (5, -20), b = (50, 300), c = (60, 310) has no vertex in the band [0, 240) but
    // crosses it: that band draws rows 0 to 239, the band [240, 480) the rest, and the two
    // together give the same pixels as one call over all rows.
    for (Kind kind : {FLAT, GOURAUD, TEXTURE}) {
        const ScreenPoint p[3] = {sp(5, -20), sp(50, 300), sp(60, 310)};
        Canvas whole(64, 480), split(64, 480), upper(64, 480);
        draw(kind, whole, p, 0, 480);
        draw(kind, upper, p, 0, 240);
        draw(kind, split, p, 0, 240);
        draw(kind, split, p, 240, 480);
        EXPECT_EQ(split.frame, whole.frame) << "filler " << kind;
        EXPECT_EQ(split.depth, whole.depth) << "filler " << kind;
        for (int y = 0; y < 480; ++y) {
            EXPECT_EQ(upper.row_extent(y), y < 240 ? whole.row_extent(y) : std::make_pair(-1, -1))
                << "filler " << kind << " row " << y;
        }
        EXPECT_GE(upper.row_extent(0).first, 0) << "filler " << kind;
        EXPECT_GE(upper.row_extent(239).first, 0) << "filler " << kind;
    }
}

TEST(BasicFillers, BandKeepsOnlyFacesWhoseRowsMeetIt) {
    // Rows top <= y < bottom against the band [10, 20).
    struct Case {
        ScreenPoint p[3];
        bool drawn;
    };
    const Case cases[] = {
        {{sp(0, 0), sp(30, 0), sp(0, 10)}, false},    // rows 0..9 end just above the band
        {{sp(0, 20), sp(30, 20), sp(0, 30)}, false},  // rows 20..29 start at ymax
        {{sp(0, 10), sp(30, 10), sp(0, 19)}, true},   // top vertex on row ymin
        {{sp(0, 0), sp(30, 0), sp(0, 11)}, true},     // only row 10 lies in the band
        {{sp(0, 0), sp(60, 40), sp(0, 40)}, true},    // vertices above and below only
    };
    for (Kind kind : {FLAT, GOURAUD, TEXTURE}) {
        for (const Case& k : cases) {
            Canvas banded, whole;
            draw(kind, banded, k.p, 10, 20);
            draw(kind, whole, k.p);
            for (int y = 0; y < banded.height; ++y) {
                const auto expected =
                    (k.drawn && y >= 10 && y < 20) ? whole.row_extent(y) : std::make_pair(-1, -1);
                EXPECT_EQ(banded.row_extent(y), expected)
                    << "filler " << kind << " top " << k.p[0].y << " row " << y;
            }
        }
    }
}

TEST(BasicFillers, TexelCoordinateOutsideTheMapRejectsTheTriangle) {
    const ScreenPoint p[3] = {sp(0, 0), sp(30, 0), sp(0, 30)};
    const int16_t depths[3] = {1, 1, 1};
    std::vector<uint32_t> map(MAP_TEXELS, 7);
    struct Case {
        TexelPair t;
        bool drawn;
    } cases[] = {
        {{511, 511}, true}, {{512, 0}, false}, {{0, 512}, false}, {{-1, 0}, false}, {{0, -1}, false}};
    for (const Case& k : cases) {
        for (int vertex = 0; vertex < 3; ++vertex) {
            Canvas c;
            TexelPair t[3] = {{0, 0}, {0, 0}, {0, 0}};
            t[vertex] = k.t;
            fill_texture_triangle(p, t, depths, map.data(), c.target(0, 64));
            EXPECT_EQ(c.drawn_count() > 0, k.drawn) << k.t.u << "," << k.t.v << " at vertex " << vertex;
        }
    }
}

TEST(BasicFillers, EqualIntegerDepthKeepsTheFirstFace) {
    for (Kind kind : {FLAT, GOURAUD, TEXTURE}) {
        Canvas c;
        const ScreenPoint p[3] = {sp(0, 0), sp(40, 0), sp(0, 40)};
        draw(kind, c, p);
        const uint32_t first = c.at(5, 5);
        const int16_t depths[3] = {10, 10, 10};
        fill_flat_triangle(p, depths, 0x00FF00FF, c.target(0, 64));
        if (kind == FLAT) {
            // 22.10 depth equals 22.10 depth: the second flat face loses.
            EXPECT_EQ(c.at(5, 5), first);
        }
        const VertexColorDepth v[3] = {{1, 1, 1, 10}, {1, 1, 1, 10}, {1, 1, 1, 10}};
        fill_gouraud_triangle(p, v, c.target(0, 64));
        if (kind != FLAT) {
            EXPECT_EQ(c.at(5, 5), first) << "filler " << kind;
        }
    }
}

TEST(BasicFillers, NearerDepthWinsFartherDepthLoses) {
    Canvas c;
    const ScreenPoint p[3] = {sp(0, 0), sp(40, 0), sp(0, 40)};
    const int16_t far_depths[3] = {100, 100, 100}, near_depths[3] = {-5, -5, -5};
    fill_flat_triangle(p, far_depths, 0x1, c.target(0, 64));
    fill_flat_triangle(p, near_depths, 0x2, c.target(0, 64));
    fill_flat_triangle(p, far_depths, 0x3, c.target(0, 64));
    EXPECT_EQ(c.at(3, 3), 0x2u);
    EXPECT_EQ(c.depth[3 * 64 + 3], -5 * 1024);
}

TEST(GouraudSpan, StepsAreExactForAPowerOfTwoWidth) {
    // dx = 4: inv = 8192, colour step (4 * 8192) >> 7 = 256, depth step (1024 * 8192) >> 15.
    Canvas c;
    const int16_t c0[3] = {0, 8, 200}, c1[3] = {4, 0, 204};
    fill_gouraud_span(3, 0, 4, 0, 4 << 8, c0, c1, c.target(0, 64));
    for (int x = 0; x < 4; ++x) {
        const uint32_t blue = uint32_t(x), green = uint32_t(8 - 2 * x), red = uint32_t(200 + x);
        EXPECT_EQ(c.at(x, 3), blue | green << 8 | red << 16) << x;
        EXPECT_EQ(c.depth[3 * 64 + x], x << 8);
    }
    EXPECT_FALSE(c.drawn(4, 3));
}

TEST(GouraudSpan, AccumulatorBelowZeroShows255) {
    // Colour 1 -> 0 over x = -90 .. 10: step = (-1 * 327) >> 7 = -3; the left clip adds
    // (-3 * 90) >> 8 = -2 to the colour, so the accumulator starts at -256.
    Canvas c;
    const int16_t c0[3] = {1, 1, 1}, c1[3] = {0, 0, 0};
    fill_gouraud_span(0, -90, 10, 0, 0, c0, c1, c.target(0, 64));
    EXPECT_EQ(c.at(0, 0), 0x00FFFFFFu);
    // Without the clip the same colours fall below zero at pixel 86 (256 - 3 * 86 < 0).
    Canvas wide(128, 1);
    fill_gouraud_span(0, 0, 100, 0, 0, c0, c1, wide.target(0, 1));
    EXPECT_EQ(wide.at(0, 0), 0x00010101u);
    EXPECT_EQ(wide.at(85, 0), 0x00000000u);
    EXPECT_EQ(wide.at(86, 0), 0x00FFFFFFu);
    EXPECT_EQ(wide.at(99, 0), 0x00FFFFFFu);
}

TEST(TextureSpan, ClippedSpanCoversTheViewWithAdvancedAttributes) {
    // x = -10 .. W + 10 with column a = 0 .. (W + 20) texels: one texel per pixel, so pixel
    // x shows column x + 10 after the left clip.
    std::vector<uint32_t> map(MAP_TEXELS);
    for (uint32_t i = 0; i < uint32_t(MAP_TEXELS); ++i) map[i] = i;
    Canvas c;
    const int w = c.width;
    fill_texture_span(2, -10, w + 10, 0, (w + 20) << 8, 3 << 8, 3 << 8, 0, (w + 20) << 8, map.data(),
                      RasterTarget{c.frame.data(), c.depth.data(), w, 0, 64});
    EXPECT_EQ(c.row_extent(2), std::make_pair(0, w - 1));
    for (int x = 0; x < w; ++x) {
        EXPECT_EQ(c.at(x, 2), uint32_t(3 * 512 + x + 10)) << x;
        EXPECT_EQ(c.depth[2 * w + x], (x + 10) << 8);
    }
    EXPECT_EQ(c.row_extent(1).first, -1);
    EXPECT_EQ(c.row_extent(3).first, -1);
}

TEST(TextureSpan, TexelIsCopiedWithByteThree) {
    std::vector<uint32_t> map(MAP_TEXELS, 0xAB102030);
    Canvas c;
    fill_texture_span(0, 0, 2, 0, 0, 0, 0, 0, 0, map.data(),
                      RasterTarget{c.frame.data(), c.depth.data(), 64, 0, 64});
    EXPECT_EQ(c.at(1, 0), 0xAB102030u);
}

TEST(Spans, RowOutsideBandEqualEndsOrOffScreenDrawNothing) {
    const int16_t c0[3] = {9, 9, 9};
    struct Case {
        int y, x0, x1;
    } cases[] = {{-1, 0, 10}, {64, 0, 10}, {9, 0, 10}, {20, 0, 10}, {12, 5, 5}, {12, 64, 70}, {12, -8, 0}};
    for (const Case& k : cases) {
        Canvas c;
        fill_gouraud_span(k.y, k.x0, k.x1, 0, 0, c0, c0,
                          RasterTarget{c.frame.data(), c.depth.data(), 64, 10, 20});
        fill_flat_span(k.y, k.x0, k.x1, 0, 0, 1, RasterTarget{c.frame.data(), c.depth.data(), 64, 10, 20});
        EXPECT_EQ(c.drawn_count(), 0) << k.y << " " << k.x0 << " " << k.x1;
    }
    // Reversed ends are ordered: x 10 .. 3 covers 3 .. 9.
    Canvas c;
    fill_flat_span(12, 10, 3, 0, 0, 1, RasterTarget{c.frame.data(), c.depth.data(), 64, 10, 20});
    EXPECT_EQ(c.row_extent(12), std::make_pair(3, 9));
}

TEST(FloatFlatSpan, LastPixelsAlsoTakeEqualDepthAndMarkByteThree) {
    // Six pixels at the stored depth: the group of four keeps the old pixels (strict
    // test), the last 6 mod 4 = 2 pixels take the colour with byte 3 set.
    Canvas c;
    float* z = reinterpret_cast<float*>(c.depth.data());
    for (size_t i = 0; i < c.depth.size(); ++i) z[i] = 5.0f;
    fill_flat_float_span(1, 10, 16, 5.0f, 5.0f, 0x00112233, 64, 64, c.frame.data(), z);
    for (int x = 10; x < 14; ++x) EXPECT_EQ(c.at(x, 1), 0u) << x;
    EXPECT_EQ(c.at(14, 1), 0xFF112233u);
    EXPECT_EQ(c.at(15, 1), 0xFF112233u);
    EXPECT_EQ(c.at(16, 1), 0u);
    // Nearer everywhere: groups take the plain colour, the tail the marked one.
    fill_flat_float_span(2, 0, 7, 1.0f, 1.0f, 0x00112233, 64, 64, c.frame.data(), z);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(c.at(x, 2), 0x00112233u) << x;
    for (int x = 4; x < 7; ++x) EXPECT_EQ(c.at(x, 2), 0xFF112233u) << x;
}

TEST(FloatFlatTriangle, RejectsOnlyWhenAllXOrAllYAreNegative) {
    Canvas c;
    float* z = reinterpret_cast<float*>(c.depth.data());
    for (size_t i = 0; i < c.depth.size(); ++i) z[i] = 6000.1f;
    const float d[3] = {1, 1, 1};
    const ScreenPoint all_left[3] = {sp(-1, 0), sp(-50, 10), sp(-2, 30)};
    fill_flat_float_triangle(all_left, d, 1, 64, 64, c.frame.data(), z);
    const ScreenPoint all_above[3] = {sp(0, -1), sp(50, -10), sp(20, -3)};
    fill_flat_float_triangle(all_above, d, 1, 64, 64, c.frame.data(), z);
    EXPECT_EQ(std::count(c.frame.begin(), c.frame.end(), 0u), 64 * 64);
    // Partly above the view: drawn from row 0 on, rows walked with float depth steps.
    const ScreenPoint partly[3] = {sp(0, -20), sp(60, -20), sp(0, 20)};
    fill_flat_float_triangle(partly, d, 1, 64, 64, c.frame.data(), z);
    EXPECT_NE(c.at(0, 0), 0u);
    EXPECT_NE(c.at(0, 19), 0u);
    EXPECT_EQ(c.at(0, 20), 0u);
}

TEST(FloatFlatTriangle, ReportsWhetherItHasAPixelThatKeepsTheColourUnmarked) {
    // On a far buffer every covered pixel is written: the triangle reports a group of
    // four exactly when some written pixel has byte 3 clear. Random triangles of every
    // size, partly off the view too.
    std::mt19937 rng(77);
    std::uniform_int_distribution<int> xs(-20, 84), small(-4, 4);
    int grouped = 0, ungrouped = 0;
    for (int i = 0; i < 3000; ++i) {
        Canvas c;
        float* z = reinterpret_cast<float*>(c.depth.data());
        for (size_t k = 0; k < c.depth.size(); ++k) z[k] = 6000.1f;
        const int x = xs(rng), y = xs(rng);
        const bool tiny = i % 2 == 0;
        auto corner = [&] { return tiny ? sp(x + small(rng), y + small(rng)) : sp(xs(rng), xs(rng)); };
        const ScreenPoint p[3] = {corner(), corner(), corner()};
        const float d[3] = {1, 2, 3};
        const bool reported = fill_flat_float_triangle(p, d, 7, 64, 64, c.frame.data(), z);
        const bool unmarked = std::count(c.frame.begin(), c.frame.end(), 7u) > 0;
        EXPECT_EQ(reported, unmarked) << i;
        (reported ? grouped : ungrouped)++;
    }
    EXPECT_GT(grouped, 500);
    EXPECT_GT(ungrouped, 500);
}

// Bands of an odd-height view drawn one after another give the whole-view triangle bit for
// bit: colour, tail marks and depths, rows above a band walked with the same float sums.
TEST(FloatFlatTriangle, BandsGiveTheBitsOfTheWholeView) {
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> xs(-30, 90);
    std::uniform_real_distribution<float> zs(1.0f, 50.0f);
    const int width = 64, height = 63;
    for (int i = 0; i < 400; ++i) {
        std::vector<uint32_t> whole(size_t(width) * height, 0), banded = whole;
        std::vector<float> whole_z(whole.size(), 6000.1f), banded_z = whole_z;
        for (int face = 0; face < 6; ++face) {
            const ScreenPoint p[3] = {sp(xs(rng), xs(rng)), sp(xs(rng), xs(rng)), sp(xs(rng), xs(rng))};
            // Every third face has one depth (-0 and +0 among them), whose rows above a band
            // are stepped over at once.
            static const float LEVELS[] = {-0.0f, 0.0f, 7.5f};
            const bool flat = face % 3 == 1;
            const float level = LEVELS[i % 3];
            const float d[3] = {flat ? level : zs(rng), flat ? level : zs(rng), flat ? level : zs(rng)};
            const uint32_t colour = 0x10 + uint32_t(face);
            fill_flat_float_triangle(p, d, colour, width, height, whole.data(), whole_z.data());
            for (int band : {0, 1, 2})
                fill_flat_float_triangle_in(p, d, colour, width, height, band * 21, band * 21 + 21,
                                            banded.data(), banded_z.data());
        }
        ASSERT_EQ(whole, banded) << i;
        ASSERT_EQ(0, std::memcmp(whole_z.data(), banded_z.data(), whole_z.size() * sizeof(float))) << i;
    }
}

namespace {

// The float triangle written plainly: every slope a division, the corners ordered by the
// shared bubble sort. The filler must match it bit for bit.
bool plain_float_span(int y, int x0, int x1, float z0, float z1, uint32_t colour, int width, int height,
                      uint32_t* frame, float* zbuffer) {
    if (y < 0 || y >= height || x0 == x1) return false;
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(z0, z1);
    }
    if (x0 >= width || x1 <= 0) return false;
    const float step = (z1 - z0) / float(x1 - x0);
    float z = z0;
    if (x0 < 0) {
        z += step * float(-x0);
        x0 = 0;
    }
    const int right = std::min(x1, width), group_end = x0 + ((right - x0) & ~3);
    for (int x = x0; x < right; ++x, z += step) {
        float& d = zbuffer[size_t(y) * width + x];
        if (x < group_end ? z < d : z <= d) {
            frame[size_t(y) * width + x] = x < group_end ? colour : colour | 0xFF000000u;
            d = z;
        }
    }
    return group_end > x0;
}

bool plain_float_triangle(const ScreenPoint p[3], const float z[3], uint32_t colour, int width, int height,
                          uint32_t* frame, float* zbuffer) {
    if (p[0].x < 0 && p[1].x < 0 && p[2].x < 0) return false;
    if (p[0].y < 0 && p[1].y < 0 && p[2].y < 0) return false;
    int o[3];
    sort_points_by_y(p, o);
    const ScreenPoint &a = p[o[0]], &b = p[o[1]], &c = p[o[2]];
    auto slope_x = [](const ScreenPoint& s, const ScreenPoint& e) {
        return e.y == s.y ? 0 : int32_t(int16_t(uint16_t(e.x - s.x))) * 256 / (e.y - s.y);
    };
    auto slope_z = [](const ScreenPoint& s, float zs, const ScreenPoint& e, float ze) {
        return e.y == s.y ? 0.0f : (ze - zs) / float(e.y - s.y);
    };
    int32_t lx = a.x * 256, sx = lx;
    float lz = z[o[0]], sz = lz;
    const int32_t lsx = slope_x(a, c);
    const float lsz = slope_z(a, z[o[0]], c, z[o[2]]);
    bool grouped = false;
    for (int half = 0; half < 2; ++half) {
        const ScreenPoint& from = half == 0 ? a : b;
        const ScreenPoint& to = half == 0 ? b : c;
        const float zf = z[o[half]], zt = z[o[half + 1]];
        if (half == 1) {
            sx = b.x * 256;
            sz = zf;
        }
        const int32_t ssx = slope_x(from, to);
        const float ssz = slope_z(from, zf, to, zt);
        for (int y = from.y; y < to.y; ++y) {
            if (y >= height) return grouped;
            if (y >= 0)
                grouped |=
                    plain_float_span(y, lx >> 8, sx >> 8, lz, sz, colour, width, height, frame, zbuffer);
            lx += lsx;
            lz += lsz;
            sx += ssx;
            sz += ssz;
        }
    }
    return grouped;
}

}  // namespace

TEST(FloatFlatTriangle, MatchesItsPlainFormBitForBit) {
    // Overlapping random triangles, most of one to four rows (the fast paths for one, two
    // and four steps), with ties in y and partly off the view.
    std::mt19937 rng(31);
    std::uniform_int_distribution<int> at(-10, 74), small(-3, 3), large(-40, 100);
    std::uniform_real_distribution<float> depth(0.0f, 10.0f);
    Canvas fast, plain;
    float* fz = reinterpret_cast<float*>(fast.depth.data());
    float* pz = reinterpret_cast<float*>(plain.depth.data());
    for (size_t k = 0; k < fast.depth.size(); ++k) fz[k] = pz[k] = 6000.1f;
    for (int i = 0; i < 20000; ++i) {
        const int x = at(rng), y = at(rng);
        ScreenPoint p[3];
        for (ScreenPoint& q : p)
            q = i % 5 == 0   ? sp(large(rng), large(rng))
                : i % 5 == 1 ? sp(large(rng), y + small(rng))  // wide and flat: long x steps
                             : sp(x + small(rng), y + small(rng));
        // Every seventh face has one depth of a few (ties, and -0 against +0), which the
        // filler tests four pixels at a time.
        static const float LEVELS[] = {0.0f, -0.0f, 2.5f, 5.0f};
        const float level = LEVELS[(i / 7) % 4];
        const bool flat = i % 7 == 3;
        const float d[3] = {flat ? level : depth(rng), flat ? level : depth(rng), flat ? level : depth(rng)};
        const uint32_t colour = uint32_t(i);
        ASSERT_EQ(fill_flat_float_triangle(p, d, colour, 64, 64, fast.frame.data(), fz),
                  plain_float_triangle(p, d, colour, 64, 64, plain.frame.data(), pz))
            << i;
    }
    EXPECT_EQ(fast.frame, plain.frame);
    EXPECT_EQ(fast.depth, plain.depth);
}

// The four-lane spans against their plain twins over random spans, overlapping each
// other so the depth test decides many pixels. Colours run a little past 0..255 and, in
// the second half, over all 16-bit values, where the accumulators and the colours of
// spans cut at the left edge wrap.
TEST(Spans, FourLaneFormsMatchPlainTwinsBitForBit) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> xs(-80, 150), ys(0, 63), zs(-40000, 40000), narrow_cs(-3, 260),
        wide_cs(-32768, 32767);
    Canvas simd_g(64, 64), plain_g(64, 64), simd_f(64, 64), plain_f(64, 64);
    for (int i = 0; i < 8000; ++i) {
        std::uniform_int_distribution<int>& cs = i < 4000 ? narrow_cs : wide_cs;
        const int y = ys(rng), x0 = xs(rng), x1 = xs(rng);
        const int32_t z0 = zs(rng) * 256, z1 = zs(rng) * 256;
        const int16_t c0[3] = {int16_t(cs(rng)), int16_t(cs(rng)), int16_t(cs(rng))};
        const int16_t c1[3] = {int16_t(cs(rng)), int16_t(cs(rng)), int16_t(cs(rng))};
        fill_gouraud_span(y, x0, x1, z0, z1, c0, c1,
                          RasterTarget{simd_g.frame.data(), simd_g.depth.data(), 64, 0, 64});
        fill_gouraud_span_plain(y, x0, x1, z0, z1, c0, c1,
                                RasterTarget{plain_g.frame.data(), plain_g.depth.data(), 64, 0, 64});
        const uint32_t colour = uint32_t(i) * 2654435761u;
        fill_flat_span(y, x0, x1, z0, z1, colour,
                       RasterTarget{simd_f.frame.data(), simd_f.depth.data(), 64, 0, 64});
        fill_flat_span_plain(y, x0, x1, z0, z1, colour,
                             RasterTarget{plain_f.frame.data(), plain_f.depth.data(), 64, 0, 64});
    }
    EXPECT_EQ(simd_g.frame, plain_g.frame);
    EXPECT_EQ(simd_g.depth, plain_g.depth);
    EXPECT_EQ(simd_f.frame, plain_f.frame);
    EXPECT_EQ(simd_f.depth, plain_f.depth);
    EXPECT_GT(simd_g.drawn_count(), 3000);
}

// Tiny faces, as a mesh of a million faces gives: one to four rows (the middle point on any
// of them), spans of zero to a few pixels, at the view's edges and across band limits. The
// shortcuts for one to three rows and the short spans must draw what the row walk and the
// plain spans draw.
TEST(BasicFillers, SmallTrianglesAndShortSpansDrawWhatTheRowWalkDraws) {
    std::mt19937 rng(777);
    std::uniform_int_distribution<int> base_x(-3, 66), base_y(-2, 65), step(-3, 3), rows(0, 4),
        zs(-3000, 3000), cs(-2, 258), band(0, 40);
    // Rows of the faces reach past the canvas; the bands, like the frame's, stay inside it.
    Canvas quick_f(64, 64), walked_f(64, 64), quick_g(64, 64), walked_g(64, 64), simd(64, 64), plain(64, 64);
    for (int i = 0; i < 20000; ++i) {
        const int x = base_x(rng), y = base_y(rng);
        const ScreenPoint p[3] = {sp(int16_t(x), int16_t(y)),
                                  sp(int16_t(x + step(rng)), int16_t(y + rows(rng) - 1)),
                                  sp(int16_t(x + step(rng)), int16_t(y + rows(rng) - 1))};
        const int16_t depths[3] = {int16_t(zs(rng)), int16_t(zs(rng)), int16_t(zs(rng))};
        VertexColorDepth v[3];
        for (int k = 0; k < 3; ++k) v[k] = {int16_t(cs(rng)), int16_t(cs(rng)), int16_t(cs(rng)), depths[k]};
        const int16_t ymin = int16_t(band(rng)), ymax = int16_t(std::min(64, ymin + 1 + band(rng)));
        const uint32_t colour = uint32_t(i) * 2654435761u;
        fill_flat_triangle(p, depths, colour,
                           RasterTarget{quick_f.frame.data(), quick_f.depth.data(), 64, ymin, ymax});
        fill_flat_triangle_walked(p, depths, colour,
                                  RasterTarget{walked_f.frame.data(), walked_f.depth.data(), 64, ymin, ymax});
        fill_gouraud_triangle(p, v, RasterTarget{quick_g.frame.data(), quick_g.depth.data(), 64, ymin, ymax});
        fill_gouraud_triangle_walked(
            p, v, RasterTarget{walked_g.frame.data(), walked_g.depth.data(), 64, ymin, ymax});
        // Spans of zero to four pixels, right up to the row's end.
        const int32_t z0 = zs(rng) * 1024, z1 = zs(rng) * 1024;
        const int x1 = x + step(rng) + (step(rng) > 0 ? 1 : 0);
        fill_flat_span(y, x, x1, z0, z1, colour,
                       RasterTarget{simd.frame.data(), simd.depth.data(), 64, 0, 64});
        fill_flat_span_plain(y, x, x1, z0, z1, colour,
                             RasterTarget{plain.frame.data(), plain.depth.data(), 64, 0, 64});
    }
    EXPECT_EQ(quick_f.frame, walked_f.frame);
    EXPECT_EQ(quick_f.depth, walked_f.depth);
    EXPECT_EQ(quick_g.frame, walked_g.frame);
    EXPECT_EQ(quick_g.depth, walked_g.depth);
    EXPECT_EQ(simd.frame, plain.frame);
    EXPECT_EQ(simd.depth, plain.depth);
    EXPECT_GT(quick_f.drawn_count(), 500);
    EXPECT_GT(quick_g.drawn_count(), 500);
    EXPECT_GT(simd.drawn_count(), 500);
}

// The face-list form of the Gouraud filler draws a band's listed faces in list order from
// per-vertex records, as the walked twin draws them one by one: random small faces on a
// shared vertex grid, overlapping in depth, listed for bands that cut through them.
TEST(BasicFillers, GouraudFaceListDrawsWhatTheWalkedTwinDraws) {
    std::mt19937 rng(4242);
    std::uniform_int_distribution<int> jitter(-2, 2), zs(-3000, 3000), cs(-2, 258), pick(0, 63);
    std::vector<GouraudVertex> vertices;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            vertices.push_back(GouraudVertex{
                sp(int16_t(x * 9 - 4 + jitter(rng)), int16_t(y * 9 - 4 + jitter(rng))),
                VertexColorDepth{int16_t(cs(rng)), int16_t(cs(rng)), int16_t(cs(rng)), int16_t(zs(rng))}});
    std::vector<Face> faces;
    for (int i = 0; i < 400; ++i) {
        const int a = pick(rng);
        const int b = std::min(63, a + 1 + (pick(rng) & 1) * 7), c = std::min(63, a + 8 + (pick(rng) & 1));
        faces.push_back(Face{uint32_t(a), uint32_t(b), uint32_t(c)});
    }
    for (auto [ymin, ymax] : {std::pair<int16_t, int16_t>{0, 64}, {3, 4}, {17, 40}, {60, 64}}) {
        SCOPED_TRACE("band " + std::to_string(ymin) + ".." + std::to_string(ymax));
        std::vector<uint32_t> list;
        for (uint32_t f = 0; f < faces.size(); ++f) {
            const ScreenPoint p[3] = {vertices[faces[f].a].point, vertices[faces[f].b].point,
                                      vertices[faces[f].c].point};
            if (triangle_rows_meet_band(p, ymin, ymax)) list.push_back(f);
        }
        Canvas listed(64, 64), walked(64, 64);
        fill_gouraud_face_list(list.data(), list.size(), faces.data(), vertices.data(),
                               RasterTarget{listed.frame.data(), listed.depth.data(), 64, ymin, ymax});
        for (uint32_t f : list) {
            const GouraudVertex* v[3] = {&vertices[faces[f].a], &vertices[faces[f].b], &vertices[faces[f].c]};
            const ScreenPoint p[3] = {v[0]->point, v[1]->point, v[2]->point};
            const VertexColorDepth c[3] = {v[0]->colour, v[1]->colour, v[2]->colour};
            fill_gouraud_triangle_walked(
                p, c, RasterTarget{walked.frame.data(), walked.depth.data(), 64, ymin, ymax});
        }
        EXPECT_EQ(listed.frame, walked.frame);
        EXPECT_EQ(listed.depth, walked.depth);
        EXPECT_GT(listed.drawn_count(), (ymax - ymin) * 8);
    }
}

// The binning leaves out the faces whose rows draw nothing: every triangle of one row (all
// point placements on rows 3 and 4 of four columns) draws a pixel in each integer filler
// exactly when triangle_rows_may_draw says it may.
TEST(BasicFillers, OneRowTrianglesDrawExactlyWhenTheirRowsMayDraw) {
    int drawn = 0, skipped = 0;
    for (int i = 0; i < 512; ++i) {
        ScreenPoint p[3];
        for (int k = 0; k < 3; ++k) p[k] = sp(1 + (i >> (3 * k) & 3), 3 + (i >> (3 * k + 2) & 1));
        if (!face_has_area(p)) continue;
        const int top = std::min({p[0].y, p[1].y, p[2].y}), bottom = std::max({p[0].y, p[1].y, p[2].y});
        const bool may = triangle_rows_may_draw(p, top, bottom);
        (may ? drawn : skipped) += 1;
        for (Kind kind : {FLAT, GOURAUD, TEXTURE}) {
            Canvas c(8, 8);
            draw(kind, c, p);
            EXPECT_EQ(c.drawn_count() > 0, may) << "filler " << kind << " placement " << i;
        }
    }
    EXPECT_GT(drawn, 50);
    EXPECT_GT(skipped, 50);
}

// Models 0 and 2 also leave out faces of two rows that draw nothing: every placement of the
// three points on rows 3 to 5 of six columns, some of them in the same place, draws a pixel
// in the Gouraud filler exactly when gouraud_two_rows_may_draw says it may.
TEST(BasicFillers, TwoRowGouraudTrianglesDrawExactlyWhenTheirRowsMayDraw) {
    int drawn = 0, skipped = 0;
    for (int i = 0; i < 18 * 18 * 18; ++i) {
        ScreenPoint p[3];
        for (int k = 0, code = i; k < 3; ++k, code /= 18)
            p[k] = sp(int16_t(1 + code % 6), int16_t(3 + code / 6 % 3));
        const int top = std::min({p[0].y, p[1].y, p[2].y}), bottom = std::max({p[0].y, p[1].y, p[2].y});
        if (bottom - top != 2 || !face_has_area(p)) continue;
        const bool may = gouraud_two_rows_may_draw(p);
        (may ? drawn : skipped) += 1;
        Canvas c(8, 8);
        draw(GOURAUD, c, p);
        EXPECT_EQ(c.drawn_count() > 0, may) << "placement " << i;
    }
    EXPECT_GT(drawn, 500);
    EXPECT_GT(skipped, 100);
}

TEST(BasicFillers, FarOffScreenVerticesDrawOnlyInsideTheView) {
    // Saturated coordinates: the fillers clip by rows and spans and write nothing outside.
    for (Kind kind : {FLAT, GOURAUD, TEXTURE}) {
        Canvas c(64, 66);
        const ScreenPoint p[3] = {sp(-32768, -32768), sp(32767, 1), sp(-32768, 32767)};
        draw(kind, c, p, 1, 65);
        EXPECT_EQ(c.row_extent(0).first, -1) << "filler " << kind;
        EXPECT_EQ(c.row_extent(65).first, -1) << "filler " << kind;
    }
}

}  // namespace
