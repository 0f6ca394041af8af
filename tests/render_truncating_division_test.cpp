// The double-precision quotients equal the integer division's, truncated toward zero, at
// the ends of the 32-bit range, on exact multiples and just beside them.
#include <gtest/gtest.h>

#include <emmintrin.h>

#include <cstdint>
#include <random>
#include <vector>

#include "raster/truncating_division.h"

namespace {

// Puts one set of numerators through both the four-lane and the two-lane form. d must not be zero,
// because the expected values come from a plain division.
void expect_quotients(int32_t a, int32_t b, int32_t c, int32_t e, int32_t d) {
    alignas(16) int32_t q[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(q), truncating_quotients(_mm_setr_epi32(a, b, c, e), d));
    const int32_t n[4] = {a, b, c, e};
    for (int k = 0; k < 4; ++k) {
        // Dividing in 64 bits cannot overflow, and it drops the fraction: -7 / 2 gives -3.
        const int32_t expected = static_cast<int32_t>(static_cast<int64_t>(n[k]) / d);
        EXPECT_EQ(q[k], expected) << n[k] << " / " << d;
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(q), truncating_quotients2(_mm_setr_epi32(a, b, c, e), d));
    EXPECT_EQ(q[0], static_cast<int32_t>(static_cast<int64_t>(a) / d));
    EXPECT_EQ(q[1], static_cast<int32_t>(static_cast<int64_t>(b) / d));
    // The two-lane form ignores c and e and has to leave the upper lanes zero.
    EXPECT_EQ(q[2], 0);
    EXPECT_EQ(q[3], 0);
}

}  // namespace

TEST(TruncatingDivision, EqualsTheIntegerQuotientEverywhere) {
    const std::vector<int32_t> divisors = {1, 2, 3, 7, 255, 256, 4095, 4096, 65537, 46341, 2147483647};
    for (int32_t d : divisors) {
        SCOPED_TRACE(d);
        expect_quotients(INT32_MIN, INT32_MAX, INT32_MIN + 1, INT32_MAX - 1, d);
        expect_quotients(0, 1, -1, d, d);
        // Exact multiples and their neighbours, both signs: truncation toward zero.
        for (int32_t k : {1, 2, 3, 1000, 32767, 65535}) {
            const int64_t m = int64_t(k) * d;
            // Skips multiples whose upper neighbour does not fit in 32 bits, such as 65535 *
            // 65537. What passes also leaves room for -n - 1 below.
            if (m + 1 > INT32_MAX) continue;
            const int32_t n = static_cast<int32_t>(m);
            expect_quotients(n, n - 1, n + 1, -n, d);
            expect_quotients(-n + 1, -n - 1, -(n - 1), n, d);
        }
    }
    std::mt19937 engine(90210);
    for (int i = 0; i < 20000; ++i) {
        // Odd rounds draw divisors from 1 to 4096, even rounds from 1 to 2147483647. Adding 1
        // after the remainder keeps zero out.
        const int32_t d = static_cast<int32_t>(1 + engine() % (i % 2 ? 4096u : 0x7FFFFFFFu));
        const int32_t n[4] = {static_cast<int32_t>(engine()), static_cast<int32_t>(engine()),
                              static_cast<int32_t>(engine()) >> (engine() % 31),
                              static_cast<int32_t>(engine() % 9000) - 4500};
        expect_quotients(n[0], n[1], n[2], n[3], d);
    }
}
