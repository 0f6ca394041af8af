// Depth-only pre-passes of draw models 17, 18 and 19. They walk the same setup as the lit
// fillers, so the depths they keep have the bits the fillers compute for the same pixel.
#include "render/depth_prepass.h"

#include <algorithm>

#include "raster/float_fillers.h"
#include "raster/float_triangle_setup.h"
#include "render/depth_span_walk.h"
#include "render/face_copies.h"
#include "render/raster_inputs.h"

namespace {

// The walk within `band`: a pixel's depth has the same bits whichever band covers it.
template <class Pixel>
void walk_depth_triangle(const ScreenPoint points[3], const float depths[3], int width, const Quadrant& band,
                         Pixel&& pixel) {
    FloatVertex<Sse4> vertices[3];
    load_float_vertices(points, nullptr, depths, nullptr, vertices);
    walk_float_triangle<Sse4, SlopeForm::divide, RowZero::skipped>(
        vertices, band, [&](int32_t x, int32_t y, Sse4, Sse4 q) {
            pixel(static_cast<size_t>(y) * width + x, lanes_get<0>(q));
        });
}

}  // namespace

void insert_nearest4(float slots[4], float z) {
    // One compare of all four slots finds the first one larger than z, where the scalar
    // scan would stop; the lanes from there on take z, then the slots shifted up by one.
    const __m128 stored = _mm_loadu_ps(slots);
    const int larger = _mm_movemask_ps(_mm_cmplt_ps(_mm_set1_ps(z), stored));
    if (larger == 0) return;
    const int at = __builtin_ctz(static_cast<unsigned>(larger));
    const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
    const __m128 from_at = _mm_castsi128_ps(_mm_cmpgt_epi32(lane, _mm_set1_epi32(at - 1)));
    const __m128 after_at = _mm_castsi128_ps(_mm_cmpgt_epi32(lane, _mm_set1_epi32(at)));
    const __m128 shifted = _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(stored), 4));
    const __m128 with_z = _mm_or_ps(_mm_and_ps(from_at, _mm_set1_ps(z)), _mm_andnot_ps(from_at, stored));
    _mm_storeu_ps(slots, _mm_or_ps(_mm_and_ps(after_at, shifted), _mm_andnot_ps(after_at, with_z)));
}

void insert_nearest4_plain(float slots[4], float z) {
    int at = 0;
    while (at < 4 && !(z < slots[at])) ++at;
    for (int s = 3; s > at; --s) slots[s] = slots[s - 1];
    if (at < 4) slots[at] = z;
}

ScreenPoint placed_screen_point(const Float3& placed) { return vertex_screen_plain(placed).point; }

namespace {

void nearest_depth_in(const ScreenPoint points[3], const float depths[3], int width, const Quadrant& band,
                      float* zbuffer) {
    nearest_depth_triangle_in(points, depths, width, band, zbuffer);
}

// insert_nearest4 at `count` (1 .. 4) neighbouring pixels at once: their slots are
// transposed so that slot s of every pixel shares a register. f_s, "z is smaller than one of
// slots 0..s", is where the scalar scan has stopped by slot s: slot s keeps its depth before
// that, takes z where the scan stops, and its lower neighbour's depth after it. Lanes past
// `count` are neither read nor written.
inline void insert_nearest4_group(float* slots4, __m128 z, int count) {
    __m128 s[4];
    for (int j = 0; j < 4; ++j) s[j] = j < count ? _mm_loadu_ps(slots4 + 4 * j) : _mm_setzero_ps();
    _MM_TRANSPOSE4_PS(s[0], s[1], s[2], s[3]);
    auto select = [](__m128 mask, __m128 yes, __m128 no) {
        return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
    };
    __m128 stopped = _mm_cmplt_ps(z, s[0]);
    __m128 out[4];
    out[0] = select(stopped, z, s[0]);
    for (int k = 1; k < 4; ++k) {
        const __m128 now = _mm_or_ps(stopped, _mm_cmplt_ps(z, s[k]));
        out[k] = select(now, select(stopped, s[k - 1], z), s[k]);
        stopped = now;
    }
    _MM_TRANSPOSE4_PS(out[0], out[1], out[2], out[3]);
    // One store per pixel, spelled out: as a loop over `count` the compiler makes a block copy
    // through the stack of it.
    _mm_storeu_ps(slots4, out[0]);
    if (count > 1) _mm_storeu_ps(slots4 + 4, out[1]);
    if (count > 2) _mm_storeu_ps(slots4 + 8, out[2]);
    if (count > 3) _mm_storeu_ps(slots4 + 12, out[3]);
}

// The four-nearest pass four pixels at a time over the depth-only span walk: z = z_left +
// z_step * offset as walk_float_span computes it (the offsets are small integers, exact in
// either form), so every depth has the bits of the pixel-by-pixel walk.
void nearest4_in(const ScreenPoint points[3], const float depths[3], int width, const Quadrant& band,
                 float* zbuffer4) {
    walk_depth_spans(points, depths, band, [&](const DepthSpan& span) {
        float* row = zbuffer4 + 4 * (static_cast<size_t>(span.y) * width);
        const __m128 base = _mm_set1_ps(span.z_left), step = _mm_set1_ps(span.z_step);
        auto run = [&](int32_t start, int32_t end) {
            __m128 offset = group_offsets<Sse4>(start - span.x_left).v;
            for (int32_t x = start; x < end; x += 4) {
                const int count = end - x < 4 ? end - x : 4;
                insert_nearest4_group(row + 4 * x, _mm_add_ps(base, _mm_mul_ps(step, offset)), count);
                offset = _mm_add_ps(offset, _mm_set1_ps(4.0f));
            }
        };
        if (band.layers)
            for_each_open_run(*band.layers, span.y, span.start, span.end, 1, run);
        else
            run(span.start, span.end);
    });
}

void nearest4_plain_in(const ScreenPoint points[3], const float depths[3], int width, const Quadrant& band,
                       float* zbuffer4) {
    walk_depth_triangle(points, depths, width, band,
                        [&](size_t i, float z) { insert_nearest4_plain(zbuffer4 + 4 * i, z); });
}

}  // namespace

void depth_prepass_triangle(const ScreenPoint points[3], const float depths[3], int width, int height,
                            float* zbuffer) {
    nearest_depth_in(points, depths, width, Quadrant{0, height, 0, width}, zbuffer);
}

void nearest4_triangle(const ScreenPoint points[3], const float depths[3], int width, int height,
                       float* zbuffer4) {
    nearest4_in(points, depths, width, Quadrant{0, height, 0, width}, zbuffer4);
}

void nearest4_triangle_plain(const ScreenPoint points[3], const float depths[3], int width,
                             const Quadrant& band, float* zbuffer4) {
    nearest4_plain_in(points, depths, width, band, zbuffer4);
}

void nearest4_triangle_in(const ScreenPoint points[3], const float depths[3], int width, const Quadrant& band,
                          float* zbuffer4) {
    nearest4_in(points, depths, width, band, zbuffer4);
}

void count_layers_triangle(const ScreenPoint points[3], int width, int height, uint8_t* layer_count) {
    const float depths[3] = {0.0f, 0.0f, 0.0f};
    walk_depth_triangle(points, depths, width, Quadrant{0, height, 0, width}, [&](size_t i, float) {
        if (layer_count[i] < 255) ++layer_count[i];
    });
}

void count_layers_triangle_in(const ScreenPoint points[3], int width, const Quadrant& band,
                              uint8_t* layer_count, uint8_t amount) {
    // The count needs no depth: each row's span is counted 16 pixels at a time with a
    // saturating byte add.
    const __m128i step = _mm_set1_epi8(static_cast<char>(amount));
    walk_depth_spans(points, nullptr, band, [&](const DepthSpan& span) {
        const int32_t y = span.y, start = span.start, end = span.end;
        uint8_t* row = layer_count + static_cast<size_t>(y) * width;
        auto count = [&](int32_t x, int32_t to) {
            for (; x + 16 <= to; x += 16) {
                __m128i* at = reinterpret_cast<__m128i*>(row + x);
                _mm_storeu_si128(at, _mm_adds_epu8(_mm_loadu_si128(at), step));
            }
            for (; x < to; ++x) row[x] = static_cast<uint8_t>(row[x] + amount > 255 ? 255 : row[x] + amount);
        };
        // The limit closes a pixel when its count reaches 255, where the count stops: the
        // pixels it skips would not have changed.
        if (band.layers)
            for_each_open_run(*band.layers, y, start, end, amount, count);
        else
            count(start, end);
    });
}

void depth_prepass_face_in(const ScreenPoint points[3], const float depths[3], bool four_nearest, int width,
                           const Quadrant& band, float* zbuffer) {
    if (four_nearest)
        nearest4_in(points, depths, width, band, zbuffer);
    else
        nearest_depth_in(points, depths, width, band, zbuffer);
}

void run_depth_prepass(const MeshObject& object, bool four_nearest, int width, int height, float* zbuffer) {
    run_depth_prepass_in(object, four_nearest, width, Quadrant{0, height, 0, width}, zbuffer);
}

void run_depth_prepass_in(const MeshObject& object, bool four_nearest, int width, const Quadrant& band,
                          float* zbuffer, bool keep_copies) {
    // As in the raster pass: no view vertices, nothing to draw; a face naming a missing
    // vertex is not drawn.
    if (object.face_count == 0 || !object.faces || !object.view_vertices) return;
    // Copies of a large face change nothing once its depth is kept as often as a pixel keeps
    // depths (once, or four times): later ones are left out (render/face_copies.h).
    FaceCopyTable copies;
    const uint32_t kept = four_nearest ? 4 : 1;
    for (uint32_t f = 0; f < object.face_count; ++f) {
        const Face& face = object.faces[f];
        if (face.a >= object.vertex_count || face.b >= object.vertex_count || face.c >= object.vertex_count)
            continue;
        const Float3* v = object.view_vertices;
        const ScreenPoint points[3] = {placed_screen_point(v[face.a]), placed_screen_point(v[face.b]),
                                       placed_screen_point(v[face.c])};
        if (!keep_copies && face_is_large(points)) {
            const int slot = find_face_copy(copies, object, f, 1);
            if (slot >= 0) {
                if (copies.value[slot] >= kept) continue;
                ++copies.value[slot];
            }
        }
        const float depths[3] = {v[face.a].z, v[face.b].z, v[face.c].z};
        if (four_nearest)
            nearest4_in(points, depths, width, band, zbuffer);
        else
            nearest_depth_in(points, depths, width, band, zbuffer);
    }
}
