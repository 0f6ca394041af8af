// Token scanning over the bytes of a text file, shared by the ASCII STL, PLY and OBJ
// readers. A scanner never reads at or beyond `end`.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace text_scan {

inline bool is_blank(uint8_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }
inline bool is_space(uint8_t c) { return is_blank(c) || c == '\n'; }

inline const uint8_t* skip_blanks(const uint8_t* p, const uint8_t* end) {
    while (p < end && is_blank(*p)) ++p;
    return p;
}
inline const uint8_t* skip_spaces(const uint8_t* p, const uint8_t* end) {
    while (p < end && is_space(*p)) ++p;
    return p;
}
inline const uint8_t* skip_token(const uint8_t* p, const uint8_t* end) {
    while (p < end && !is_space(*p)) ++p;
    return p;
}
inline const uint8_t* next_line(const uint8_t* p, const uint8_t* end) {
    const void* nl = std::memchr(p, '\n', static_cast<size_t>(end - p));
    return nl ? static_cast<const uint8_t*>(nl) + 1 : end;
}

// The token [begin, end) equals the zero-terminated word, ignoring ASCII case.
inline bool token_is(const uint8_t* begin, const uint8_t* end, const char* word) {
    const size_t n = std::strlen(word);
    if (static_cast<size_t>(end - begin) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        uint8_t c = begin[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c + 32);
        if (c != static_cast<uint8_t>(word[i])) return false;
    }
    return true;
}

// The value of a number that from_chars found out of range: strtod over a copy of the
// token, which gives an infinity or a (sub)normal rounding towards zero as C does.
inline double out_of_range_value(const uint8_t* begin, const uint8_t* stop) {
    char text[80];
    const size_t n = std::min<size_t>(static_cast<size_t>(stop - begin), sizeof text - 1);
    std::memcpy(text, begin, n);
    text[n] = 0;
    return std::strtod(text, nullptr);
}

// A decimal or exponent number at p (an optional "+" or "-" first), rounded to nearest;
// p moves past it. False, p unchanged, when there is no number.
template <typename Real>
inline bool parse_real(const uint8_t*& p, const uint8_t* end, Real& value) {
    const uint8_t* q = p;
    if (q < end && *q == '+') {
        ++q;
        if (q < end && (*q == '+' || *q == '-')) return false;
    }
    const char* first = reinterpret_cast<const char*>(q);
    const auto r = std::from_chars(first, reinterpret_cast<const char*>(end), value);
    if (r.ec == std::errc::invalid_argument) return false;
    if (r.ec == std::errc::result_out_of_range)
        value = static_cast<Real>(out_of_range_value(q, reinterpret_cast<const uint8_t*>(r.ptr)));
    p = reinterpret_cast<const uint8_t*>(r.ptr);
    return true;
}
inline bool parse_double(const uint8_t*& p, const uint8_t* end, double& value) {
    return parse_real(p, end, value);
}
inline bool parse_float(const uint8_t*& p, const uint8_t* end, float& value) {
    return parse_real(p, end, value);
}

// A decimal integer with an optional sign; values beyond +-2^62 saturate.
inline bool parse_int(const uint8_t*& p, const uint8_t* end, int64_t& value) {
    const uint8_t* q = p;
    bool negative = false;
    if (q < end && (*q == '-' || *q == '+')) negative = *q++ == '-';
    if (q >= end || *q < '0' || *q > '9') return false;
    int64_t v = 0;
    constexpr int64_t LIMIT = int64_t{1} << 62;
    while (q < end && *q >= '0' && *q <= '9') {
        v = v <= (LIMIT - 9) / 10 ? v * 10 + (*q - '0') : LIMIT;
        ++q;
    }
    value = negative ? -v : v;
    p = q;
    return true;
}

}  // namespace text_scan
