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
