/*
 * Pins down next_random, which steps a caller-owned 16-bit seed in place and scales the result
 * into a half-open range, by checking exact values, the cycle length and the edge-case ranges.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "maps/map_generators.h"

TEST(NextRandom, FirstValuesFromSeedZero) {
    uint16_t seed = 0;
    // The first step takes seed 0 to 0x1249 = 4681, and 4681 * 255 / 65536 = 18.2, hence 18.
    EXPECT_EQ(next_random(seed, 0, 255), 18);
    EXPECT_EQ(seed, 0x1249);
    const int16_t expected[] = {52, 88, 124, 129};
    for (int16_t value : expected) EXPECT_EQ(next_random(seed, 0, 255), value);
}

TEST(NextRandom, SeedReturnsToZeroAfter63331Steps) {
    uint16_t seed = 0;
    int steps = 0;
    do {
        next_random(seed, 0, 1);
        // The cap ends the loop if the seed never comes back to 0; steps is then 70000 and the
        // check fails.
        ++steps;
    } while (seed != 0 && steps < 70000);
    EXPECT_EQ(steps, 63331);
}

TEST(NextRandom, EmptyRangeReturnsLoAndStillStepsTheSeed) {
    const int16_t los[] = {-32768, -1, 0, 1, 220, 32767};
    for (int16_t lo : los) {
        uint16_t seed = 0;
        EXPECT_EQ(next_random(seed, lo, lo), lo) << lo;
        EXPECT_EQ(seed, 0x1249) << lo;
    }
}

TEST(NextRandom, StaysInHalfOpenRange) {
    struct Range {
        int16_t lo, hi;
    };
    const Range ranges[] = {{0, 1}, {0, 255}, {100, 220}, {1, 2}, {-400, 400}, {-32768, 32767}};
    for (const Range& r : ranges) {
        uint16_t seed = 0x83A4;
        bool saw_lo = false;
        // A 16-bit seed has 65536 values, so 70000 draws pass through every seed reachable from
        // the start.
        for (int i = 0; i < 70000; ++i) {
            const int16_t v = next_random(seed, r.lo, r.hi);
            ASSERT_GE(v, r.lo) << r.lo << ".." << r.hi;
            ASSERT_LT(v, r.hi) << r.lo << ".." << r.hi;
            saw_lo = saw_lo || v == r.lo;
        }
        EXPECT_TRUE(saw_lo) << r.lo << ".." << r.hi;
    }
}

TEST(NextRandom, NegativeWidthWrapsToSixteenBits) {
    // next_random(0, -4) scales by 65532: read unsigned it never exceeds 65531.
    uint16_t seed = 0;
    bool saw_negative = false;
    for (int i = 0; i < 70000; ++i) {
        const int16_t v = next_random(seed, 0, -4);
        // 65531 is -5 as int16_t, so -4 to -1 must never appear.
        ASSERT_LE(static_cast<uint16_t>(v), 65531);
        saw_negative = saw_negative || v < 0;
    }
    EXPECT_TRUE(saw_negative);
}
