// Two's-complement helpers of the fixed-point fillers. The fillers' walkers and steps are
// defined modulo 2^32 (as the processor's 32-bit registers compute them); these keep that
// arithmetic free of signed-overflow undefined behaviour.
#pragma once

#include <cstdint>

inline int32_t wrap_add(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t wrap_sub(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t wrap_mul(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// a << bits as the low 32 bits (defined for negative a).
inline int32_t wrap_shl(int32_t a, int bits) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) << bits);
}
// end - start taken as a 16-bit wrapped difference and sign-extended.
inline int32_t delta16(int32_t start, int32_t end) {
    return static_cast<int16_t>(static_cast<uint16_t>(end - start));
}

// trunc(numerator / d) for the fillers' two reciprocal numerators, from a table for the
// spans and edges of any view (d < RECIPROCAL_TABLE_SIZE) and by division beyond; the
// table holds exactly the quotients, so the result is the same either way.
constexpr int RECIPROCAL_TABLE_SIZE = 4096;

template <int32_t Numerator>
struct ReciprocalTable {
    int32_t q[RECIPROCAL_TABLE_SIZE];
    constexpr ReciprocalTable() : q() {
        q[0] = 0;
        for (int d = 1; d < RECIPROCAL_TABLE_SIZE; ++d) q[d] = Numerator / d;
    }
};

inline constexpr ReciprocalTable<32768> RECIPROCALS_32768{};
inline constexpr ReciprocalTable<65536> RECIPROCALS_65536{};

// d > 0.
inline int32_t div_32768(int32_t d) { return d < RECIPROCAL_TABLE_SIZE ? RECIPROCALS_32768.q[d] : 32768 / d; }
inline int32_t div_65536(int32_t d) { return d < RECIPROCAL_TABLE_SIZE ? RECIPROCALS_65536.q[d] : 65536 / d; }
