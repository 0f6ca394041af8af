// The elements of a triangle mesh as the object's arrays, the fillers and the files hold
// them: packed points, faces, edges and texel coordinates.
#pragma once

#include <cstdint>

struct Float3 {
    float x, y, z;
};
static_assert(sizeof(Float3) == 12, "Float3 is three packed floats");

struct Face {
    uint32_t a, b, c;  // winding a, b, c; normal along (b - a) x (c - b)
};
static_assert(sizeof(Face) == 12, "Face is three packed u32 indices");

struct Edge {
    uint32_t lo, hi;  // lo <= hi; equal only for the side of a degenerate face
};
static_assert(sizeof(Edge) == 8, "Edge is two packed u32 indices");

struct TexCoord {
    int16_t u, v;  // texels of TextureMap: u the column, v the row
};
static_assert(sizeof(TexCoord) == 4, "TexCoord is two packed i16");

// How the object's positions map back to the units of the file (or generator) it came
// from, before the fits to the unit box: file position = held position * scale + offset,
// in double. Every fit of the vertices composes its inverse in here, so a report can give
// lengths, areas and volumes in the file's units.
struct FileUnits {
    double scale = 1.0;
    double offset[3] = {0.0, 0.0, 0.0};
};
