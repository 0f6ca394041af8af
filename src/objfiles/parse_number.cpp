// The two number parsers of the ASC reader.
#include <cfloat>

#include "objfiles/objfiles.h"

namespace {

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

}  // namespace

uint32_t parse_uint_backwards(const uint8_t* data, size_t last) {
    // Nine digits stay below 10^9, so the sum never wraps.
    uint32_t value = 0, power = 1;
    for (int k = 0; k < 9 && is_digit(data[last]); ++k) {
        value += static_cast<uint32_t>(data[last] - '0') * power;
        power *= 10;
        if (last == 0) break;
        --last;
    }
    return value;
}

float parse_float(const uint8_t* data, size_t size, size_t pos) {
    bool negative = false;
    if (pos < size && data[pos] == '-') {
        negative = true;
        ++pos;
    }
    // Extended precision, as the sums were always formed; one rounding to f32 at the end.
    long double value = 0;
    while (pos < size && is_digit(data[pos])) value = value * 10 + (data[pos++] - '0');
    if (pos < size && data[pos] == '.') {
        ++pos;
        long double scale = 1;
        for (int k = 1; k <= 7 && pos < size && is_digit(data[pos]); ++k) {
            scale *= 10;
            value += (data[pos++] - '0') / scale;
        }
    }
    // A digit run too long for any float is held at the largest one rather than overflowing.
    if (value > FLT_MAX) value = FLT_MAX;
    return static_cast<float>(negative ? -value : value);
}
