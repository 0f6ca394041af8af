// Motion blur: each byte of a pixel is smeared with its neighbours one row and four
// pixels away and fades by one step, in place, so the rows above and the group to the
// left already hold this pass's values.
#include <emmintrin.h>

#include <cstddef>
#include "mesh/object_storage.h"
#include "render/render_frame.h"

namespace {

inline uint32_t avg_bytes(uint32_t a, uint32_t b, int shift) {
    return (((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + 1) >> 1;
}

void clear_row(uint32_t* frame, int width, int row) {
    fill_dwords(frame + static_cast<size_t>(row) * width, static_cast<size_t>(width), 0);
}

}  // namespace

void blur_frame_plain(uint32_t* frame, int width, int height) {
    if (height < 1 || width < 4) return;
    clear_row(frame, width, 0);
    if (height < 4) return;
    const size_t w = static_cast<size_t>(width);
    const size_t end = w + w * (height - 4);
    for (size_t p = w; p < end; ++p) {
        uint32_t out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t vertical = avg_bytes(frame[p + w], frame[p - w], shift);
            uint32_t horizontal = avg_bytes(frame[p - 4], frame[p + 4], shift);
            uint32_t v = (vertical + horizontal + 1) >> 1;
            out |= (v > 0 ? v - 1 : 0) << shift;
        }
        frame[p] = out;
    }
    clear_row(frame, width, height - 3);
}

void blur_frame(uint32_t* frame, int width, int height) {
    if (height < 1 || width < 4) return;
    clear_row(frame, width, 0);
    if (height < 4) return;
    const size_t w = static_cast<size_t>(width);
    const size_t end = w + w * (height - 4);
    const __m128i one = _mm_set1_epi8(1);
    for (size_t p = w; p < end; p += 4) {
        __m128i below = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + p + w));
        __m128i above = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + p - w));
        __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + p - 4));
        __m128i right = _mm_loadu_si128(reinterpret_cast<const __m128i*>(frame + p + 4));
        __m128i v = _mm_avg_epu8(_mm_avg_epu8(below, above), _mm_avg_epu8(left, right));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(frame + p), _mm_subs_epu8(v, one));
    }
    clear_row(frame, width, height - 3);
}
