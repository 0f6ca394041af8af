// The overlays drawn straight into FrameBuffer after the raster pass, without depth test,
// on the window thread: normals, collided edges, chunk edges and the triangulation area
// with its corner handles. Every line goes through draw_line with the bounds (W, H) of the
// view; view vertices are the placed ones (screen x, y), normals the rotated unit ones.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/analysis_results.h"
#include "mesh/mesh_object.h"
#include "raster/round_to_int.h"
#include "render/palette.h"
#include "render/pixel_buffers.h"

constexpr float NORMAL_LENGTH = 30.0f;  // pixels; the view normals carry no zoom
// The mesh report's edges, in colours no other overlay draws (the chunk colours have at
// most four bits set in a row, so none of them is either).
constexpr uint32_t OVERLAY_BOUNDARY_RED = 0xFF0000;
constexpr uint32_t OVERLAY_NON_MANIFOLD_ORANGE = 0xFF8000;

// True when the pixel passes the normals' test 4 < x <= W - 4 and 4 < y <= H - 4.
inline bool normal_end_inside(int32_t x, int32_t y, int width, int height) {
    return x > 4 && x <= width - 4 && y > 4 && y <= height - 4;
}

// For every face (no culling): from the mean m = (v_a + v_b + v_c) / 3 of its view vertices
// to m + NORMAL_LENGTH * view_face_normals[f], in cyan, both ends rounded; drawn only when
// both ends pass normal_end_inside.
void draw_face_normals(const MeshObject& object, PixelBuffers& buffers);
void draw_face_normals_plain(const MeshObject& object, PixelBuffers& buffers);

// For every vertex: from its view vertex v to v + NORMAL_LENGTH * view_vertex_normals[i],
// with the same rounding, test and colour.
void draw_vertex_normals(const MeshObject& object, PixelBuffers& buffers);
void draw_vertex_normals_plain(const MeshObject& object, PixelBuffers& buffers);

// Green line between the two view vertices of every edge whose bit is set in
// collided_edge_bits (bit i & 7 of byte i >> 3). Only the first collided_edge_bits_count
// edges (those the bits were computed for) are looked at; nothing without the bits.
void draw_collided_edges(const MeshObject& object, const AnalysisResults& results, PixelBuffers& buffers);

// Colour of the edges of chunk number n: 0xF0 rotated left by (3 n) mod 32 bits as a
// 32-bit word, then cut to 0x00FFFFFF (chunk 0 0x0000F0, 1 0x000780, 2 0x003C00, 8 black).
uint32_t chunk_colour(uint16_t chunk);

// For every face that has a chunk number (the first chunk_ids_count faces), the one line
// from its vertex a to its vertex b in chunk_colour(chunk_ids[f]); nothing without chunk_ids.
void draw_chunk_edges(const MeshObject& object, const AnalysisResults& results, PixelBuffers& buffers);

// A line in `colour` between the two view vertices of every edge of the list (x and y
// rounded); an edge naming a vertex at or beyond vertex_count is skipped.
void draw_report_edges(const MeshObject& object, const std::vector<Edge>& edges, uint32_t colour,
                       PixelBuffers& buffers);

// The triangulation area (x1, y1, x2, y2): HandleMap cleared, the outline in green
// (draw_rectangle over the rounded corners), then the handle of (x1, y1) and the handle of
// (x2, y2). A handle is the 6 x 6 pixels x - 3 .. x + 2, y - 3 .. y + 2 around its rounded
// corner, drawn only when 5 < x < W - 4 and 5 < y < H - 4: yellow in FrameBuffer, and in
// HandleMap bit 2p + 2 (corner (x1, y1)) or 2p + 1 (corner (x2, y2)) of each pixel p = y W + x.
void draw_triangulation_area(const float area[4], PixelBuffers& buffers);

// HandleMap has two bits per pixel p: bit 2p + HANDLE_BIT_FIRST_CORNER marks the handle of
// (x1, y1), bit 2p + HANDLE_BIT_SECOND_CORNER that of (x2, y2).
constexpr uint32_t HANDLE_BIT_SECOND_CORNER = 1;
constexpr uint32_t HANDLE_BIT_FIRST_CORNER = 2;

// Bit b of HandleMap, numbered from bit 0 of its first byte.
inline bool handle_map_bit(const uint8_t* handle_map, uint64_t bit) {
    return (handle_map[bit >> 3] >> (bit & 7)) & 1;
}
