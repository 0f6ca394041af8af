// Filling one simple loop of boundary edges with triangles, for close_holes.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "mesh/edge_sides.h"
#include "mesh/mesh_object.h"

// The edges a fill must not lay a new side on: those of the mesh, and the sides the fills
// so far have made.
struct FillEdges {
    const EdgeSides* mesh = nullptr;
    std::unordered_set<uint64_t> added;  // key: lo << 32 | hi

    bool taken(uint32_t u, uint32_t v) const;
};

// Fills the loop loop[0] -> loop[1] -> ... -> loop[n - 1] -> loop[0] (distinct vertices,
// n >= 3) with triangles that run through each loop edge in the loop's direction. Ear
// clipping on the projection to the loop's best-fit plane (its Newell normal), the ear of
// the shortest new side first; where the projection isn't a simple polygon or no sound ear is
// left, the loop is cut in two along its shortest chord (relative to the smaller piece)
// and each piece is filled the same way. A new triangle always has an area above 0 in
// double and a new side never lies on a taken edge. On success the triangles are appended
// to `out`, their new sides recorded in `edges`, and true returned; otherwise nothing
// changes.
bool fill_hole_loop(const Float3* vertices, const std::vector<uint32_t>& loop, FillEdges& edges,
                    std::vector<Face>& out);

// True when the faces beside the loop lie folded onto the surface a fill would make: the
// outer rim of an open sheet, whose "hole" is the sheet itself. `third` holds, for each loop
// edge loop[i] -> loop[i + 1], the corner of the face beside it that is off the edge. The
// loop is a rim when, over more than half of its length, that face lies within about 25
// degrees of the fill's plane on the inner side of the loop.
bool loop_is_sheet_rim(const Float3* vertices, const std::vector<uint32_t>& loop,
                       const std::vector<uint32_t>& third);
