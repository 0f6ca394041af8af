// Blocks come zero-filled and page-aligned from the platform layer; a block that can't be
// obtained is reported once here, so no caller shows the message twice.
#include "services/object_blocks.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "platform/platform.h"

void* obtain_object_block(uint64_t bytes, const Feedback& feedback) {
    void* block = bytes > SIZE_MAX ? nullptr : platform::obtain_block(static_cast<size_t>(bytes));
    if (!block) feedback.message_box("Memory fail.");
    return block;
}

void release_object_block(void* block) { platform::release_block(block); }

void fill_dwords(void* destination, size_t n, uint32_t value) {
    // A value of four equal bytes (the black and white frame clears) is a byte fill, which
    // the C library does with the widest stores the processor has.
    if (value == (value & 0xFFu) * 0x01010101u) {
        std::memset(destination, int(value & 0xFFu), n * sizeof(uint32_t));
        return;
    }
    uint32_t* words = static_cast<uint32_t*>(destination);
    const size_t head = n % 16;
    for (size_t i = 0; i < head; ++i) words[i] = value;
    // The rest in blocks of 16 words; the head keeps the stores on the 16-byte
    // alignment of the destination only when head is a multiple of 4, so use unaligned
    // stores (same speed on current processors).
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    for (size_t i = head; i < n; i += 16) {
        __m128i* p = reinterpret_cast<__m128i*>(words + i);
        _mm_storeu_si128(p, v);
        _mm_storeu_si128(p + 1, v);
        _mm_storeu_si128(p + 2, v);
        _mm_storeu_si128(p + 3, v);
    }
}
