// The four-lane spans of draw models 4, 6, 7 and 8 give the same frame and depth bits as
// their plain twins, over spans long and short that clip, wrap their map coordinates, leave
// the environment map and are partly hidden.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "maps/maps.h"
#include "raster/integer_fillers.h"
#include "raster_random_inputs.h"

namespace {

// The random ranges below are built from the view size: spans start or end up to 40 pixels beside
// it, and rows reach two above and one past the bottom.
constexpr int W = 64;
constexpr int H = 64;

// Owns the pixels that a target points into, so it must outlive each RasterTarget made from it.
// Copying it copies both vectors, which gives two forms of a span the same starting view without
// sharing memory.
struct Buffers {
    std::vector<uint32_t> frame;
    std::vector<int32_t> z;
    RasterTarget target(int16_t ymin, int16_t ymax) {
        return RasterTarget{frame.data(), z.data(), W, ymin, ymax};
    }
};

using raster_random::RandomMaps;
using raster_random::Source;

// A view whose depths lie around the spans' depths, so spans are partly hidden.
Buffers random_view(Source& s) {
    Buffers b{std::vector<uint32_t>(W * H), std::vector<int32_t>(W * H)};
    for (int i = 0; i < W * H; ++i) {
        b.frame[i] = 0xDEADBEEF;
        // About one entry in six gets a depth far above the 40000 that the span ends reach; the
        // others fall in nearly the same range as the ends.
        b.z[i] = s.in(0, 5) == 0 ? 0x13880000 : s.in(-2000, 40000);
    }
    return b;
}

// Positions and map values are in 1/256 steps. Coordinates up to 700 pass the 512 columns of a
// map, and m1 and m2 run from -20 to 530, off the map on both sides. Each line takes the next
// number of the source, so reordering them changes every later case.
BumpSpanEnd random_bump_end(Source& s) {
    BumpSpanEnd e;
    e.x = s.in(-40 * 256, (W + 40) * 256);
    e.depth = s.in(-1000, 40000);
    e.u = s.in(0, 700 * 256);
    e.v = s.in(0, 700 * 256);
    e.m1 = s.in(-20 * 256, 530 * 256);
    e.m2 = s.in(-20 * 256, 530 * 256);
    e.u2 = s.in(0, 700 * 256);
    e.v2 = s.in(0, 700 * 256);
    return e;
}

GouraudTextureSpanEnd random_gouraud_end(Source& s) {
    GouraudTextureSpanEnd e;
    e.x = s.in(-40 * 256, (W + 40) * 256);
    e.depth = s.in(-1000, 40000);
    e.blue = s.in(0, 254 * 256);
    e.green = s.in(0, 254 * 256);
    e.red = s.in(0, 254 * 256);
    e.u = s.in(0, 700 * 256);
    e.v = s.in(0, 700 * 256);
    return e;
}

// Every other span is empty or one to three pixels wide, which the four-lane spans set up
// without steps (one pixel) and draw one pixel at a time.
template <class End>
void make_short_now_and_then(Source& s, const End& a, End& b) {
    // Taken about half the time. The offset is -1023 to 1023, under four pixels either way, and a
    // negative one puts b left of a. Only x moves, so the other values keep their full difference
    // over a very short span.
    if (s.in(0, 1)) b.x = a.x + s.in(-4 * 256 + 1, 4 * 256 - 1);
}

// Draw must pick one pair of span ends and give it to both forms, the plain one into the first
// buffer. The fixed seed restarts on each call, so a test's cases do not depend on which tests ran
// before it.
template <class Draw>
void expect_twins_agree(const char* name, Draw draw) {
    Source s(20261222);
    const RandomMaps maps(s);
    int drawn = 0, kept = 0;
    for (int k = 0; k < 800; ++k) {
        const int y = s.in(-2, H + 1);
        const int16_t ymin = static_cast<int16_t>(s.in(0, 1) ? 0 : s.in(0, H));
        // Never below ymin, though it may equal it: ymin 64 leaves only 64, an empty band in which
        // neither form may differ from the other.
        const int16_t ymax = static_cast<int16_t>(s.in(0, 1) ? H : s.in(ymin, H));
        Buffers plain = random_view(s);
        Buffers lanes = plain;
        // Kept untouched so that the loop below can tell which depths the span changed.
        const Buffers before = plain;
        draw(s, maps, y, ymin, ymax, plain, lanes);
        // A failed ASSERT returns from this helper, so the message names the first case that
        // differs.
        ASSERT_EQ(plain.frame, lanes.frame) << name << " case " << k;
        ASSERT_EQ(plain.z, lanes.z) << name << " case " << k;
        for (int i = 0; i < W * H; ++i) {
            // Written pixels are recognised by a changed depth, over the whole view.
            drawn += plain.z[i] != before.z[i];
            kept += plain.z[i] == before.z[i] && i / W == y;
        }
    }
    // The cases really draw, and really hide pixels.
    EXPECT_GT(drawn, 1000) << name;
    EXPECT_GT(kept, 1000) << name;
}

}  // namespace

TEST(SpanLanes, BumpSpanMatchesItsPlainTwin) {
    expect_twins_agree("model 4", [](Source& s, const RandomMaps& m, int y, int16_t lo, int16_t hi,
                                     Buffers& plain, Buffers& lanes) {
        const BumpSpanEnd a = random_bump_end(s);
        BumpSpanEnd b = random_bump_end(s);
        make_short_now_and_then(s, a, b);
        fill_bump_span_plain(y, a, b, m.bump.data(), m.environment.data(), plain.target(lo, hi));
        fill_bump_span(y, a, b, m.bump.data(), m.environment.data(), lanes.target(lo, hi));
    });
}

TEST(SpanLanes, BumpTextureSpanMatchesItsPlainTwin) {
    expect_twins_agree("model 8", [](Source& s, const RandomMaps& m, int y, int16_t lo, int16_t hi,
                                     Buffers& plain, Buffers& lanes) {
        const BumpSpanEnd a = random_bump_end(s);
        BumpSpanEnd b = random_bump_end(s);
        make_short_now_and_then(s, a, b);
        fill_bump_texture_span_plain(y, a, b, m.bump.data(), m.environment.data(), m.texture.data(),
                                     plain.target(lo, hi));
        fill_bump_texture_span(y, a, b, m.bump.data(), m.environment.data(), m.texture.data(),
                               lanes.target(lo, hi));
    });
}

TEST(SpanLanes, EnvironmentTextureSpanMatchesItsPlainTwin) {
    expect_twins_agree("model 7", [](Source& s, const RandomMaps& m, int y, int16_t lo, int16_t hi,
                                     Buffers& plain, Buffers& lanes) {
        const BumpSpanEnd a = random_bump_end(s);
        BumpSpanEnd b = random_bump_end(s);
        make_short_now_and_then(s, a, b);
        fill_environment_texture_span_plain(y, a, b, m.environment.data(), m.texture.data(),
                                            plain.target(lo, hi));
        fill_environment_texture_span(y, a, b, m.environment.data(), m.texture.data(), lanes.target(lo, hi));
    });
}

TEST(SpanLanes, GouraudTextureSpanMatchesItsPlainTwin) {
    expect_twins_agree("model 6", [](Source& s, const RandomMaps& m, int y, int16_t lo, int16_t hi,
                                     Buffers& plain, Buffers& lanes) {
        const GouraudTextureSpanEnd a = random_gouraud_end(s);
        GouraudTextureSpanEnd b = random_gouraud_end(s);
        make_short_now_and_then(s, a, b);
        fill_gouraud_texture_span_plain(y, a, b, m.texture.data(), plain.target(lo, hi));
        fill_gouraud_texture_span(y, a, b, m.texture.data(), lanes.target(lo, hi));
    });
}
