/*
 * Checks the two number formatters by their text, the position they return and the bytes they
 * leave alone. format_uint ends its text with a zero byte and returns the position after it, while
 * format_float writes no terminator and returns the end of the text.
 */
#include "objfiles/format_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

// The formatted text including a sign written at dst[-1], and the bytes after it left alone.
std::string formatted(float v) {
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    char* end = format_float(v, buffer + 1);
    EXPECT_EQ(*end, '#') << "no terminator is written";
    char* begin = buffer[0] == '-' ? buffer : buffer + 1;
    return std::string(begin, end);
}

}  // namespace

TEST(FormatUint, WritesDigitsAndZeroAndReturnsPositionAfterIt) {
    struct Case {
        uint32_t n;
        const char* text;
    } cases[] = {{0, "0"}, {7, "7"}, {10, "10"}, {40000, "40000"}, {4294967295u, "4294967295"}};
    for (const Case& c : cases) {
        char buffer[16];
        std::memset(buffer, '#', sizeof buffer);
        char* end = format_uint(c.n, buffer);
        EXPECT_STREQ(buffer, c.text);
        // "40000" has five digits and a terminator, so end is buffer + 6.
        EXPECT_EQ(end, buffer + std::strlen(c.text) + 1) << c.n;
        EXPECT_EQ(*end, '#');
    }
}

// Digits stop once the remainder is zero, but at least one is written: 0.0 gives "0.0", while 1e-7
// leaves a remainder through all six and gives "0.000000".
TEST(FormatFloat, TruncatesToAtMostSixFractionDigits) {
    struct Case {
        float v;
        const char* text;
    } cases[] = {
        {1.5f, "1.5"},
        {2.0f, "2.0"},
        {1.75f, "1.75"},
        {1e9f, "1000000000.0"},
        {0.1f, "0.100000"},  // 0.100000001490116..., never rounded up
        {0.0f, "0.0"},
        {-0.0f, "-0.0"},
        {-0.25f, "-0.25"},
        {-1.0f, "-1.0"},
        {0.999999f, "0.999998"},  // the float is 0.99999898672103881836
        {123.015625f, "123.015625"},
        {1e-7f, "0.000000"},
        {4294967040.0f, "4294967040.0"},                                  // largest float below 2^32
        {4294967296.0f, "4294967296.0"},                                  // 2^32 needs more than format_uint
        {3.4028234664e38f, "340282346638528859811704183484516925440.0"},  // largest float
    };
    for (const Case& c : cases) EXPECT_EQ(formatted(c.v), c.text) << c.v;
}

TEST(FormatFloat, NegativeSignGoesInFrontOfTheDestination) {
    char buffer[16];
    std::memset(buffer, ' ', sizeof buffer);
    // The sign lands on buffer[2], so two of the three blanks remain.
    char* end = format_float(-0.25f, buffer + 3);
    EXPECT_EQ(std::string(buffer, end), "  -0.25");
}

TEST(FormatFloat, NonFiniteValuesBecomeZero) {
    EXPECT_EQ(formatted(std::nanf("")), "0.0");
    EXPECT_EQ(formatted(INFINITY), "0.0");
    // The sign survives even though the value is replaced.
    EXPECT_EQ(formatted(-INFINITY), "-0.0");
}
