// Buffer coordinates of the inside-face probe: a vertex turned by the direction's matrix
// lands at 490 p + 500 on each axis (in float); x and y are rounded to the nearest integer
// (ties to even) and saturated to 16 bits (NaN gives -32768), z stays the float depth.
// And the faces' boxes in tiles of the probe's 1000 x 1000 buffer.
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"
#include "raster/fillers.h"

// The turn is the one of transform_points, (x m0 + y m3) + z m6 and so on, bit for bit.
// Four vertices at a time in four lanes.
void place_probe_vertices(uint32_t n, const Float3* vertices, const float m[9], ScreenPoint* points,
                          float* depths);
// The plain twin: the same bits one vertex at a time.
void place_probe_vertices_plain(uint32_t n, const Float3* vertices, const float m[9], ScreenPoint* points,
                                float* depths);

// The probe buffer in tiles of PROBE_TILE x PROBE_TILE entries.
constexpr int PROBE_BUFFER_SIDE = 1000;
constexpr int PROBE_TILE_SHIFT = 3;
constexpr int PROBE_TILE = 1 << PROBE_TILE_SHIFT;
constexpr int PROBE_TILES = (PROBE_BUFFER_SIDE + PROBE_TILE - 1) / PROBE_TILE;  // per side, 125
static_assert(PROBE_TILES < 255, "tile numbers fit a byte, 255 marks an empty box");

// A face's corner box in tiles, four bytes x0, x1, y0, y1 (inclusive), clipped to the
// buffer; PROBE_NO_TILES (x0 255 > x1 0) when the box misses the buffer. A face writes no
// entry outside the box of its corners (a span ends before the larger x of its corners
// and the rows before the largest y).
constexpr uint32_t PROBE_NO_TILES = 0xFFu;

// The tile box of each face of faces[0, n) (every index must name a vertex of `points`),
// and in holds[f] whether the face can have a whole group of four pixels in a span here:
// the corners' x range clipped to the buffer is four wide and some row inside the buffer
// is walked. Four faces at a time in four lanes.
void probe_tile_boxes(uint32_t n, const Face* faces, const ScreenPoint* points, uint32_t* boxes,
                      uint8_t* holds);
// The plain twin: the same values one face at a time.
void probe_tile_boxes_plain(uint32_t n, const Face* faces, const ScreenPoint* points, uint32_t* boxes,
                            uint8_t* holds);
