// Shading several pixels at once: a pixel group is four neighbouring pixels of a span, one
// per lane of an SSE register (Sse4), or a single pixel as plain floats (float). The lit
// fillers write their per-pixel arithmetic once over the group type; every operation is
// lane by lane with the same IEEE result, so a pixel gets the same bits in a group of four
// as alone, and the single-pixel form is the plain twin.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "raster/float_lanes.h"
#include "raster/layer_cap.h"

// ---- masks ----

struct SseMask {
    __m128 m;  // all ones where true
};

inline SseMask lanes_less(Sse4 a, Sse4 b) { return {_mm_cmplt_ps(a.v, b.v)}; }
inline SseMask lanes_less_equal(Sse4 a, Sse4 b) { return {_mm_cmple_ps(a.v, b.v)}; }
inline SseMask mask_and(SseMask a, SseMask b) { return {_mm_and_ps(a.m, b.m)}; }
inline SseMask mask_or(SseMask a, SseMask b) { return {_mm_or_ps(a.m, b.m)}; }
inline SseMask mask_and_not(SseMask a, SseMask b) { return {_mm_andnot_ps(b.m, a.m)}; }  // a and not b
inline bool mask_any(SseMask a) { return _mm_movemask_ps(a.m) != 0; }
inline bool mask_all(SseMask a) { return _mm_movemask_ps(a.m) == 0xF; }
inline Sse4 lanes_select(SseMask mask, Sse4 yes, Sse4 no) {
    return {_mm_or_ps(_mm_and_ps(mask.m, yes.v), _mm_andnot_ps(mask.m, no.v))};
}

inline bool lanes_less(float a, float b) { return a < b; }
inline bool lanes_less_equal(float a, float b) { return a <= b; }
inline bool mask_and(bool a, bool b) { return a && b; }
inline bool mask_or(bool a, bool b) { return a || b; }
inline bool mask_and_not(bool a, bool b) { return a && !b; }
inline bool mask_any(bool a) { return a; }
inline bool mask_all(bool a) { return a; }
inline float lanes_select(bool mask, float yes, float no) { return mask ? yes : no; }

// ---- floats ----

inline float lanes_min(float a, float b) { return lane_min(a, b); }
inline float lanes_max(float a, float b) { return lane_max(a, b); }
inline float lanes_rsqrt(float x) { return plain_rsqrt(x); }
inline Sse4 lanes_abs(Sse4 a) { return {_mm_and_ps(a.v, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF)))}; }
inline float lanes_abs(float a) { return std::fabs(a); }

template <class T>
T group_splat(float a);
template <>
inline Sse4 group_splat<Sse4>(float a) {
    return {_mm_set1_ps(a)};
}
template <>
inline float group_splat<float>(float a) {
    return a;
}
// Offsets from the span's left end of the group's pixels: first, first + 1, ...
template <class T>
T group_offsets(int32_t first);
template <>
inline Sse4 group_offsets<Sse4>(int32_t first) {
    return {_mm_add_ps(_mm_set1_ps(static_cast<float>(first)), _mm_setr_ps(0, 1, 2, 3))};
}
template <>
inline float group_offsets<float>(int32_t first) {
    return static_cast<float>(first);
}
// Memory of a group: `count` pixels (1 .. 4 for Sse4, 1 for float) from p. Lanes past
// count load as 0 and are never stored, so a short group at the end of a span touches no
// pixel outside it (those may belong to another worker).
template <class T>
T group_load(const float* p, int count);
// The short forms assemble the lanes in registers: a group put together in memory and read
// back at once would wait for its separate stores to drain.
inline __m128i load_short_words(const void* p, int count) {
    const char* c = static_cast<const char*>(p);
    int32_t w0, w2;
    std::memcpy(&w0, c, 4);
    if (count == 1) return _mm_cvtsi32_si128(w0);
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(c));
    if (count == 2) return low;
    std::memcpy(&w2, c + 8, 4);
    return _mm_unpacklo_epi64(low, _mm_cvtsi32_si128(w2));
}
inline void store_short_words(void* p, __m128i a, int count) {
    char* c = static_cast<char*>(p);
    if (count == 1) {
        const int32_t w0 = _mm_cvtsi128_si32(a);
        std::memcpy(c, &w0, 4);
        return;
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(c), a);
    if (count == 3) {
        const int32_t w2 = _mm_cvtsi128_si32(_mm_unpackhi_epi64(a, a));
        std::memcpy(c + 8, &w2, 4);
    }
}

template <>
inline Sse4 group_load<Sse4>(const float* p, int count) {
    if (count == 4) return {_mm_loadu_ps(p)};
    return {_mm_castsi128_ps(load_short_words(p, count))};
}
template <>
inline float group_load<float>(const float* p, int) {
    return *p;
}
// The four slots of model 19 of each pixel (element 4 * pixel + s): out[s] holds slot s
// of every pixel of the group.
inline void group_load_slots(const float* slots4, int count, Sse4 out[4]) {
    __m128 r[4];
    for (int j = 0; j < 4; ++j) r[j] = j < count ? _mm_loadu_ps(slots4 + 4 * j) : _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(r[0], r[1], r[2], r[3]);
    for (int s = 0; s < 4; ++s) out[s] = Sse4{r[s]};
}
inline void group_load_slots(const float* slots4, int, float out[4]) {
    for (int s = 0; s < 4; ++s) out[s] = slots4[s];
}
inline void group_store(float* p, Sse4 a, int count) {
    if (count == 4) {
        _mm_storeu_ps(p, a.v);
        return;
    }
    store_short_words(p, _mm_castps_si128(a.v), count);
}
inline void group_store(float* p, float a, int) { *p = a; }

// A hint to bring the element one row below into the cache: the next span of a triangle
// starts near the same column. Computed as an address, never dereferenced, so it may lie
// past the buffer.
inline void prefetch_next_row(const void* buffer, size_t i, int width, size_t element_size) {
    const uintptr_t at = reinterpret_cast<uintptr_t>(buffer) + (i + width) * element_size;
    _mm_prefetch(reinterpret_cast<const char*>(at), _MM_HINT_T0);
}

// ---- integers and pixel words ----

struct SseInts {
    __m128i v;
};

// Truncated toward zero; the values are clamped to the map first, so always in range.
inline SseInts group_truncate(Sse4 a) { return {_mm_cvttps_epi32(a.v)}; }
inline int32_t group_truncate(float a) { return plain_truncate_to_int(a); }
inline Sse4 group_to_float(SseInts a) { return {_mm_cvtepi32_ps(a.v)}; }
inline float group_to_float(int32_t a) { return static_cast<float>(a); }
// row * 512 + column.
inline SseInts group_texel_index(SseInts row, SseInts column) {
    return {_mm_add_epi32(_mm_slli_epi32(row.v, 9), column.v)};
}
inline int32_t group_texel_index(int32_t row, int32_t column) { return row * 512 + column; }

// Pixel words of a group.
inline SseInts group_gather(const uint32_t* map, SseInts index, int32_t offset) {
    alignas(16) int32_t i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), index.v);
    return {_mm_setr_epi32(static_cast<int>(map[i[0] + offset]), static_cast<int>(map[i[1] + offset]),
                           static_cast<int>(map[i[2] + offset]), static_cast<int>(map[i[3] + offset]))};
}
inline uint32_t group_gather(const uint32_t* map, int32_t index, int32_t offset) {
    return map[index + offset];
}
// The words at index + offset (first) and the one after it (second) of every lane: two
// neighbours of a map row in one 8-byte load per lane.
inline void group_gather_pair(const uint32_t* map, SseInts index, int32_t offset, SseInts& first,
                              SseInts& second) {
    alignas(16) int32_t i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), index.v);
    auto pair = [&](int j) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(map + i[j] + offset)); };
    const __m128 p01 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(0), pair(1)));  // f0 s0 f1 s1
    const __m128 p23 = _mm_castsi128_ps(_mm_unpacklo_epi64(pair(2), pair(3)));  // f2 s2 f3 s3
    first = {_mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(2, 0, 2, 0)))};
    second = {_mm_castps_si128(_mm_shuffle_ps(p01, p23, _MM_SHUFFLE(3, 1, 3, 1)))};
}
inline void group_gather_pair(const uint32_t* map, int32_t index, int32_t offset, uint32_t& first,
                              uint32_t& second) {
    first = map[index + offset];
    second = map[index + offset + 1];
}
// Byte k of every word, as floats.
inline Sse4 group_byte(SseInts words, int k) {
    return {_mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(words.v, 8 * k), _mm_set1_epi32(0xFF)))};
}
inline float group_byte(uint32_t word, int k) { return static_cast<float>((word >> (8 * k)) & 0xFF); }

inline SseInts group_load_pixels(const uint32_t* p, int count, Sse4) {
    if (count == 4) return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))};
    return {load_short_words(p, count)};
}
inline uint32_t group_load_pixels(const uint32_t* p, int, float) { return *p; }
inline void group_store_pixels(uint32_t* p, SseInts a, int count) {
    if (count == 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p), a.v);
        return;
    }
    store_short_words(p, a.v, count);
}
inline void group_store_pixels(uint32_t* p, uint32_t a, int) { *p = a; }
inline SseInts group_select_pixels(SseMask mask, SseInts yes, SseInts no) {
    const __m128i m = _mm_castps_si128(mask.m);
    return {_mm_or_si128(_mm_and_si128(m, yes.v), _mm_andnot_si128(m, no.v))};
}
inline uint32_t group_select_pixels(bool mask, uint32_t yes, uint32_t no) { return mask ? yes : no; }
// Stores `lit` where the mask is set and keeps the old pixels elsewhere; the old pixels are
// read only when some lane keeps them.
template <class M, class P, class T>
inline void group_store_pixels_where(uint32_t* p, M mask, P lit, int count, T tag) {
    if (mask_all(mask)) {
        group_store_pixels(p, lit, count);
        return;
    }
    group_store_pixels(p, group_select_pixels(mask, lit, group_load_pixels(p, count, tag)), count);
}
inline SseInts group_add_saturated(SseInts a, SseInts b) { return {_mm_adds_epu8(a.v, b.v)}; }
inline uint32_t group_add_saturated(uint32_t a, uint32_t b) { return bytes_add_saturated_plain(a, b); }

// min(255, copies * c) in every byte: what `copies` saturating additions of c add. Double and
// add over the bits of copies (at most 255 of them count), saturating at every step, which
// gives the saturated product.
template <class P>
inline P group_times_saturated(P c, uint32_t copies) {
    if (copies == 0) return P{};
    if (copies > 255) copies = 255;
    P sum = c;
    int top = 7;
    while (top > 0 && !(copies >> top & 1)) --top;
    for (int bit = top - 1; bit >= 0; --bit) {
        sum = group_add_saturated(sum, sum);
        if (copies >> bit & 1) sum = group_add_saturated(sum, c);
    }
    return sum;
}

// Pixels (blue, green, red, 0): each channel rounded (current rounding mode), shifted right
// arithmetically by `shift` and saturated to 0 .. 255 (NaN gives 0).
inline SseInts group_pack(Sse4 blue, Sse4 green, Sse4 red, int shift) {
    const __m128i b = _mm_srai_epi32(_mm_cvtps_epi32(blue.v), shift);
    const __m128i g = _mm_srai_epi32(_mm_cvtps_epi32(green.v), shift);
    const __m128i r = _mm_srai_epi32(_mm_cvtps_epi32(red.v), shift);
    const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(b, g), _mm_packs_epi32(r, _mm_setzero_si128()));
    // bytes: b0..b3 g0..g3 r0..r3 0 0 0 0 -> b0 g0 r0 0 b1 g1 r1 0 ..
    const __m128i bg = _mm_unpacklo_epi8(bytes, _mm_srli_si128(bytes, 4));
    const __m128i r0 = _mm_unpacklo_epi8(_mm_srli_si128(bytes, 8), _mm_setzero_si128());
    return {_mm_unpacklo_epi16(bg, r0)};
}
inline uint32_t plain_channel_byte(float x, int shift) {
    int32_t v = round_to_int32_plain(x) >> shift;
    return static_cast<uint32_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}
inline uint32_t group_pack(float blue, float green, float red, int shift) {
    return plain_channel_byte(blue, shift) | plain_channel_byte(green, shift) << 8 |
           plain_channel_byte(red, shift) << 16;
}

// The float attributes of the pixels of a group: the normal (not renormalized), the depth
// and the texture coordinates.
template <class T>
struct GroupAttributes {
    T nx, ny, nz, z, u, v;
};

// One span ready to shade: the attributes at its unclipped left end x0 and their steps per
// pixel, in the order nx, ny, nz, z, u, v.
struct SpanSetup {
    int32_t y, x0, start, end;
    float base[6], step[6];
    const LayerCap* layers = nullptr;  // the pixels still open, when the frame limits them
};

// Attribute j of a pixel is base + step * (x - x0), whichever group computes it.
template <class T>
struct SpanAttributes {
    T base[6], step[6];
    explicit SpanAttributes(const SpanSetup& s) {
        for (int j = 0; j < 6; ++j) {
            base[j] = group_splat<T>(s.base[j]);
            step[j] = group_splat<T>(s.step[j]);
        }
    }
    GroupAttributes<T> at(T offset) const {
        return GroupAttributes<T>{base[0] + step[0] * offset, base[1] + step[1] * offset,
                                  base[2] + step[2] * offset, base[3] + step[3] * offset,
                                  base[4] + step[4] * offset, base[5] + step[5] * offset};
    }
};

// The group type of a lane form: Sse4 shades four pixels at once, the plain form one.
template <class V>
struct GroupOf;
template <>
struct GroupOf<Sse4> {
    using type = Sse4;
    static constexpr int width = 4;
};
template <>
struct GroupOf<Plain4> {
    using type = float;
    static constexpr int width = 1;
};

// Shades the pixels start <= x < end of a span in groups (the last one possibly short):
// shader(i, attributes, count) with i = y * W + x of the group's first pixel.
template <class T, int group_width, class Shader>
inline void shade_span_groups(const SpanSetup& s, int width, Shader&& shader) {
    const size_t row = static_cast<size_t>(s.y) * width;
    const SpanAttributes<T> attributes(s);
    const T advance = group_splat<T>(static_cast<float>(group_width));  // exact: small integers
    auto shade = [&](int32_t start, int32_t end) {
        T offset = group_offsets<T>(start - s.x0);
        for (int32_t x = start; x < end; x += group_width) {
            const int count = end - x < group_width ? end - x : group_width;
            shader(row + x, attributes.at(offset), count);
            offset = offset + advance;
        }
    };
    if (s.layers)
        for_each_open_run(*s.layers, s.y, s.start, s.end, 1, shade);
    else
        shade(s.start, s.end);
}
