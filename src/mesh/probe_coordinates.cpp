// Probe coordinates of every vertex for one direction: the turn, the buffer mapping and the
// rounding in one pass, four vertices at a time.
#include "mesh/probe_coordinates.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace {

float to_buffer(float p) { return 490.0f * p + 500.0f; }

int16_t round_plain(float value) {
    const float r = std::nearbyint(value);
    if (!(r > -32768.0f)) return -32768;  // NaN too
    if (r > 32767.0f) return 32767;
    return int16_t(r);
}

// Clamped first, then converted under the default rounding mode (to nearest, ties to even);
// a NaN passes both clamps, converts to INT32_MIN and saturates to -32768 in the pack.
__m128i round_lanes(__m128 v) {
    const __m128 high = _mm_min_ps(_mm_set1_ps(32767.0f), v);      // NaN: v
    const __m128 both = _mm_max_ps(_mm_set1_ps(-32768.0f), high);  // NaN: v
    const __m128i r = _mm_cvtps_epi32(both);
    return _mm_packs_epi32(r, r);
}

int tile_of(int coordinate) {
    return std::min(std::max(coordinate, 0), PROBE_BUFFER_SIDE - 1) >> PROBE_TILE_SHIFT;
}

__m128i clamp_to_buffer(__m128i v) {
    return _mm_min_epi16(_mm_max_epi16(v, _mm_setzero_si128()), _mm_set1_epi16(PROBE_BUFFER_SIDE - 1));
}

}  // namespace

void place_probe_vertices_plain(uint32_t n, const Float3* vertices, const float m[9], ScreenPoint* points,
                                float* depths) {
    for (uint32_t i = 0; i < n; ++i) {
        const Float3 p = vertices[i];
        const float x = p.x * m[0] + p.y * m[3] + p.z * m[6];
        const float y = p.x * m[1] + p.y * m[4] + p.z * m[7];
        const float z = p.x * m[2] + p.y * m[5] + p.z * m[8];
        points[i] = make_screen_point(round_plain(to_buffer(x)), round_plain(to_buffer(y)));
        depths[i] = to_buffer(z);
    }
}

void place_probe_vertices(uint32_t n, const Float3* vertices, const float m[9], ScreenPoint* points,
                          float* depths) {
    const __m128 scale = _mm_set1_ps(490.0f), offset = _mm_set1_ps(500.0f);
    uint32_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const Float3* p = vertices + i;
        const __m128 x = _mm_setr_ps(p[0].x, p[1].x, p[2].x, p[3].x);
        const __m128 y = _mm_setr_ps(p[0].y, p[1].y, p[2].y, p[3].y);
        const __m128 z = _mm_setr_ps(p[0].z, p[1].z, p[2].z, p[3].z);
        auto turn = [&](float a, float b, float c) {
            return _mm_add_ps(_mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(a)), _mm_mul_ps(y, _mm_set1_ps(b))),
                              _mm_mul_ps(z, _mm_set1_ps(c)));
        };
        const __m128 bx = _mm_add_ps(_mm_mul_ps(scale, turn(m[0], m[3], m[6])), offset);
        const __m128 by = _mm_add_ps(_mm_mul_ps(scale, turn(m[1], m[4], m[7])), offset);
        const __m128 bz = _mm_add_ps(_mm_mul_ps(scale, turn(m[2], m[5], m[8])), offset);
        // ScreenPoint is y in the low and x in the high half of a word.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(points + i),
                         _mm_unpacklo_epi16(round_lanes(by), round_lanes(bx)));
        _mm_storeu_ps(depths + i, bz);
    }
    place_probe_vertices_plain(n - i, vertices + i, m, points + i, depths + i);
}

void probe_tile_boxes_plain(uint32_t n, const Face* faces, const ScreenPoint* points, uint32_t* boxes,
                            uint8_t* holds) {
    for (uint32_t f = 0; f < n; ++f) {
        const ScreenPoint a = points[faces[f].a], b = points[faces[f].b], c = points[faces[f].c];
        const int x0 = std::min(std::min(a.x, b.x), c.x), x1 = std::max(std::max(a.x, b.x), c.x);
        const int y0 = std::min(std::min(a.y, b.y), c.y), y1 = std::max(std::max(a.y, b.y), c.y);
        holds[f] = std::min(x1, PROBE_BUFFER_SIDE) - std::max(x0, 0) >= 4 && y1 > y0 && y1 > 0 &&
                   y0 < PROBE_BUFFER_SIDE;
        const bool misses = x1 < 0 || y1 < 0 || x0 >= PROBE_BUFFER_SIDE || y0 >= PROBE_BUFFER_SIDE;
        boxes[f] = misses ? PROBE_NO_TILES
                          : uint32_t(tile_of(x0)) | uint32_t(tile_of(x1)) << 8 | uint32_t(tile_of(y0)) << 16 |
                                uint32_t(tile_of(y1)) << 24;
    }
}

void probe_tile_boxes(uint32_t n, const Face* faces, const ScreenPoint* points, uint32_t* boxes,
                      uint8_t* holds) {
    static_assert(sizeof(ScreenPoint) == 4, "a point is one lane: y low, x high");
    const uint32_t* words = reinterpret_cast<const uint32_t*>(points);
    const __m128i side = _mm_set1_epi16(PROBE_BUFFER_SIDE), zero = _mm_setzero_si128();
    const __m128i x_half = _mm_set1_epi32(int32_t(0xFFFF0000u));
    uint32_t f = 0;
    for (; f + 4 <= n; f += 4) {
        const Face* q = faces + f;
        const __m128i a =
            _mm_setr_epi32(int(words[q[0].a]), int(words[q[1].a]), int(words[q[2].a]), int(words[q[3].a]));
        const __m128i b =
            _mm_setr_epi32(int(words[q[0].b]), int(words[q[1].b]), int(words[q[2].b]), int(words[q[3].b]));
        const __m128i c =
            _mm_setr_epi32(int(words[q[0].c]), int(words[q[1].c]), int(words[q[2].c]), int(words[q[3].c]));
        // Per lane: y in the low, x in the high 16 bits.
        const __m128i lo = _mm_min_epi16(_mm_min_epi16(a, b), c);
        const __m128i hi = _mm_max_epi16(_mm_max_epi16(a, b), c);

        // Tile numbers: (y0 | y1 << 8) low, (x0 | x1 << 8) high; then the halves swapped
        // to x first.
        const __m128i t0 = _mm_srai_epi16(clamp_to_buffer(lo), PROBE_TILE_SHIFT);
        const __m128i t1 = _mm_srai_epi16(clamp_to_buffer(hi), PROBE_TILE_SHIFT);
        __m128i packed = _mm_or_si128(t0, _mm_slli_epi16(t1, 8));
        packed = _mm_or_si128(_mm_srli_epi32(packed, 16), _mm_slli_epi32(packed, 16));
        // Misses the buffer: x1 or y1 below 0, or x0 or y0 at or beyond the side.
        __m128i miss = _mm_or_si128(_mm_cmplt_epi16(hi, zero),
                                    _mm_cmpgt_epi16(lo, _mm_set1_epi16(PROBE_BUFFER_SIDE - 1)));
        miss = _mm_or_si128(miss, _mm_or_si128(_mm_srli_epi32(miss, 16), _mm_slli_epi32(miss, 16)));
        const __m128i box = _mm_or_si128(_mm_andnot_si128(miss, packed),
                                         _mm_and_si128(miss, _mm_set1_epi32(int(PROBE_NO_TILES))));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(boxes + f), box);

        // Holds: x range (high half) of at least four after clipping, and the y tests
        // (low half); both halves all ones.
        const __m128i x_range = _mm_subs_epi16(_mm_min_epi16(hi, side), _mm_max_epi16(lo, zero));
        const __m128i x_ok = _mm_and_si128(_mm_cmpgt_epi16(x_range, _mm_set1_epi16(3)), x_half);
        const __m128i y_ok = _mm_andnot_si128(
            x_half, _mm_and_si128(_mm_and_si128(_mm_cmpgt_epi16(hi, lo), _mm_cmpgt_epi16(hi, zero)),
                                  _mm_cmplt_epi16(lo, side)));
        const int bits = _mm_movemask_epi8(_mm_or_si128(x_ok, y_ok));
        for (int k = 0; k < 4; ++k) holds[f + k] = ((bits >> (4 * k)) & 0xF) == 0xF;
    }
    probe_tile_boxes_plain(n - f, faces + f, points, boxes + f, holds + f);
}
