// Decimal formatting without touching the processor's rounding mode: every step of the
// fraction expansion is exact in double precision (a float fraction has at most 24
// significant bits and each times-ten step adds at most 3, while the lowest set bit
// moves up by one), so truncating the exact products gives the digits that truncating
// arithmetic would give.
#include "objfiles/format_number.h"

#include <cmath>
#include <cstring>

char* format_uint(uint32_t n, char* dst) {
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n != 0);
    while (count > 0) *dst++ = digits[--count];
    *dst++ = 0;
    return dst;
}

namespace {

// Digits of an integral float of 2^32 or more: mantissa times a power of two, expanded
// in base-10^9 limbs (least significant first). Returns the position after the digits.
char* format_large_integer(float integral, char* dst) {
    int exponent = 0;
    const double mantissa = std::frexp(static_cast<double>(integral), &exponent);
    uint64_t m = static_cast<uint64_t>(std::ldexp(mantissa, 24));  // 24-bit integer
    int shift = exponent - 24;                                     // >= 8 here
    uint32_t limbs[6] = {
        static_cast<uint32_t>(m % 1000000000u), static_cast<uint32_t>(m / 1000000000u), 0, 0, 0, 0};
    int used = 2;
    for (; shift > 0; --shift) {
        uint32_t carry = 0;
        for (int k = 0; k < used; ++k) {
            const uint64_t doubled = static_cast<uint64_t>(limbs[k]) * 2 + carry;
            limbs[k] = static_cast<uint32_t>(doubled % 1000000000u);
            carry = static_cast<uint32_t>(doubled / 1000000000u);
        }
        if (carry != 0) limbs[used++] = carry;
    }
    while (used > 1 && limbs[used - 1] == 0) --used;
    dst = format_uint(limbs[used - 1], dst) - 1;
    for (int k = used - 2; k >= 0; --k) {
        uint32_t limb = limbs[k];
        for (int d = 8; d >= 0; --d) {
            dst[d] = static_cast<char>('0' + limb % 10);
            limb /= 10;
        }
        dst += 9;
    }
    return dst;
}

}  // namespace

char* format_float(float v, char* dst) {
    const bool negative = std::signbit(v);
    float a = std::fabs(v);
    if (!std::isfinite(a)) a = 0.0f;

    const float integral = std::trunc(a);
    char* p = integral < 4294967296.0f ? format_uint(static_cast<uint32_t>(integral), dst) - 1
                                       : format_large_integer(integral, dst);
    *p++ = '.';

    double f = static_cast<double>(a) - static_cast<double>(integral);  // exact
    for (int k = 0; k < 6; ++k) {
        f *= 10.0;  // exact, see above
        const double d = std::trunc(f);
        *p++ = static_cast<char>('0' + static_cast<int>(d));
        f -= d;
        if (f == 0.0) break;
    }
    if (negative) dst[-1] = '-';
    return p;
}
