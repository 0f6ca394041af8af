// Face and vertex normals as short cyan lines from the placed point along the rotated
// normal. The four-lane form rounds both ends of one normal with a single conversion and
// tests the four coordinates with one compare; the plain twin does the same one value at a
// time, with the same float operations in the same order.
#include <emmintrin.h>

#include "render/line_drawing.h"
#include "render/overlays.h"

namespace {

// Lanes x, y, z of a Float3 and one lane past it (every view array carries slack).
__m128 load3(const Float3& p) { return _mm_loadu_ps(&p.x); }

struct NormalLanes {
    __m128i lower;  // 4 in every lane
    __m128i upper;  // W - 3, H - 3, W - 3, H - 3: x <= W - 4 is x < W - 3
    explicit NormalLanes(const PixelBuffers& b)
        : lower(_mm_set1_epi32(4)),
          upper(_mm_setr_epi32(b.width - 3, b.height - 3, b.width - 3, b.height - 3)) {}
};

// Rounds (from, tip) to pixels and draws the line when both ends pass the test.
void draw_normal_lanes(__m128 from, __m128 tip, const NormalLanes& lanes, PixelBuffers& b) {
    const __m128i ends = _mm_cvtps_epi32(_mm_movelh_ps(from, tip));  // x0, y0, x1, y1
    const __m128i inside =
        _mm_and_si128(_mm_cmpgt_epi32(ends, lanes.lower), _mm_cmplt_epi32(ends, lanes.upper));
    if (_mm_movemask_epi8(inside) != 0xFFFF) return;
    alignas(16) int32_t e[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(e), ends);
    draw_line(e[0], e[1], e[2], e[3], 0, 0, b.width, b.height, b.frame, b.width, PALETTE_CYAN);
}

void draw_normal_plain(float fx, float fy, float tx, float ty, PixelBuffers& b) {
    const int32_t x0 = round_to_int32(fx), y0 = round_to_int32(fy);
    const int32_t x1 = round_to_int32(tx), y1 = round_to_int32(ty);
    if (!normal_end_inside(x0, y0, b.width, b.height) || !normal_end_inside(x1, y1, b.width, b.height))
        return;
    draw_line(x0, y0, x1, y1, 0, 0, b.width, b.height, b.frame, b.width, PALETTE_CYAN);
}

bool can_draw(const MeshObject& o, const PixelBuffers& b) { return o.view_vertices && b.frame; }

}  // namespace

void draw_face_normals(const MeshObject& o, PixelBuffers& b) {
    if (!can_draw(o, b) || !o.faces || !o.view_face_normals) return;
    const NormalLanes lanes(b);
    const __m128 third = _mm_set1_ps(3.0f), length = _mm_set1_ps(NORMAL_LENGTH);
    for (uint32_t f = 0; f < o.face_count; ++f) {
        const Face& face = o.faces[f];
        const __m128 sum =
            _mm_add_ps(_mm_add_ps(load3(o.view_vertices[face.a]), load3(o.view_vertices[face.b])),
                       load3(o.view_vertices[face.c]));
        const __m128 mean = _mm_div_ps(sum, third);
        const __m128 tip = _mm_add_ps(mean, _mm_mul_ps(length, load3(o.view_face_normals[f])));
        draw_normal_lanes(mean, tip, lanes, b);
    }
}

void draw_face_normals_plain(const MeshObject& o, PixelBuffers& b) {
    if (!can_draw(o, b) || !o.faces || !o.view_face_normals) return;
    for (uint32_t f = 0; f < o.face_count; ++f) {
        const Float3& a = o.view_vertices[o.faces[f].a];
        const Float3& v = o.view_vertices[o.faces[f].b];
        const Float3& c = o.view_vertices[o.faces[f].c];
        const Float3& n = o.view_face_normals[f];
        const float mx = (a.x + v.x + c.x) / 3.0f, my = (a.y + v.y + c.y) / 3.0f;
        draw_normal_plain(mx, my, mx + NORMAL_LENGTH * n.x, my + NORMAL_LENGTH * n.y, b);
    }
}

void draw_vertex_normals(const MeshObject& o, PixelBuffers& b) {
    if (!can_draw(o, b) || !o.view_vertex_normals) return;
    const NormalLanes lanes(b);
    const __m128 length = _mm_set1_ps(NORMAL_LENGTH);
    for (uint32_t i = 0; i < o.vertex_count; ++i) {
        const __m128 v = load3(o.view_vertices[i]);
        draw_normal_lanes(v, _mm_add_ps(v, _mm_mul_ps(length, load3(o.view_vertex_normals[i]))), lanes, b);
    }
}

void draw_vertex_normals_plain(const MeshObject& o, PixelBuffers& b) {
    if (!can_draw(o, b) || !o.view_vertex_normals) return;
    for (uint32_t i = 0; i < o.vertex_count; ++i) {
        const Float3& v = o.view_vertices[i];
        const Float3& n = o.view_vertex_normals[i];
        draw_normal_plain(v.x, v.y, v.x + NORMAL_LENGTH * n.x, v.y + NORMAL_LENGTH * n.y, b);
    }
}
