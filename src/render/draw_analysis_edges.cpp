// Edges drawn from the results of the mesh analyses: the collided edges in green and one
// edge of every face in the colour of its chunk. The results describe the mesh as it was
// when they were computed, so only the edges and faces they cover are looked at.
#include <algorithm>

#include "render/line_drawing.h"
#include "render/overlays.h"

namespace {

void draw_view_line(const MeshObject& o, uint32_t from, uint32_t to, uint32_t colour, PixelBuffers& b) {
    const Float3& p = o.view_vertices[from];
    const Float3& q = o.view_vertices[to];
    draw_line(round_to_int32(p.x), round_to_int32(p.y), round_to_int32(q.x), round_to_int32(q.y), 0, 0,
              b.width, b.height, b.frame, b.width, colour);
}

}  // namespace

void draw_collided_edges(const MeshObject& o, const AnalysisResults& r, PixelBuffers& b) {
    if (!r.collided_edge_bits || !o.edges || !o.view_vertices || !b.frame) return;
    const uint32_t n = std::min(o.edge_count, r.collided_edge_bits_count);
    for (uint32_t i = 0; i < n; ++i)
        if ((r.collided_edge_bits[i >> 3] >> (i & 7)) & 1)
            draw_view_line(o, o.edges[i].lo, o.edges[i].hi, PALETTE_GREEN, b);
}

uint32_t chunk_colour(uint16_t chunk) {
    const uint32_t shift = (3u * chunk) & 31;
    const uint32_t rotated = shift == 0 ? 0xF0u : (0xF0u << shift) | (0xF0u >> (32 - shift));
    return rotated & 0x00FFFFFF;
}

void draw_chunk_edges(const MeshObject& o, const AnalysisResults& r, PixelBuffers& b) {
    if (!r.chunk_ids || !o.faces || !o.view_vertices || !b.frame) return;
    const uint32_t n = std::min(o.face_count, r.chunk_ids_count);
    for (uint32_t f = 0; f < n; ++f)
        draw_view_line(o, o.faces[f].a, o.faces[f].b, chunk_colour(r.chunk_ids[f]), b);
}
