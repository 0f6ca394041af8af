// Mesh repair passes: vertex clean-up, inside, degenerate and cracked faces, triangulation
// and displacement.
//
// Every pass works on the blocks of a MeshObject and leaves every face index below
// vertex_count when it was so before. The derived arrays (normals, texture coordinates,
// the edge table) are not refreshed: the caller prepares the object afterwards. A work
// block that can't be obtained shows "Memory fail." and leaves the object as it was.
// Status texts are shown on the calling thread before a pass and cleared after it.
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"
#include "services/feedback.h"

// The tolerance of the careful mode on each axis of the vertex normals.
constexpr float NORMAL_TOLERANCE = 0.00006f;
// Half size of the box around an edge midpoint in which remove_cracks looks for a vertex.
constexpr float CRACK_EPSILON = 0.00005f;
// Side of the face-number buffer of remove_inside_faces, and the probe steps per angle.
constexpr int INSIDE_BUFFER_SIDE = 1000;
constexpr int INSIDE_ANGLE_STEPS = 9;  // angle steps 0, 32, ... 256 for each of three angles

// Drops the vertices that no face names. The kept vertices keep their order and move to
// the front of `vertices`; every face index becomes the rank of its vertex among the kept
// ones. Returns the new vertex count (the caller stores it). One pass over the faces.
// A face index at or beyond vertex_count is left as it is. No faces: every vertex goes,
// 0 is returned. Shows "Remove unused vertices ..". Without work memory: nothing changes
// and vertex_count is returned.
uint32_t remove_unused_vertices(Face* faces, Float3* vertices, uint32_t face_count, uint32_t vertex_count,
                                const Feedback& feedback);

// Welds every vertex j into a later vertex i when j is still a survivor and its position
// lies in (P_i - T, P_i + T] on every axis (T = tolerance, float bounds). In careful mode j
// must also have its vertex normal in (N_i - NT, N_i + NT] on every axis and an edge of
// `edges` must join j and i. The later vertex survives with its own position; survivors
// keep their order and are renumbered by rank; faces that then name a vertex twice are
// dropped, the others keep their order. Sets vertex_count and face_count.
// Careful mode needs vertex_normals and edges (in any order); without either no vertex is
// welded. A tolerance that is not positive welds nothing (the faces naming a vertex twice
// still go). Non-finite positions never weld.
// Cost: near-linear; a hash grid of cells of size 4T over the survivors, or in careful
// mode the edges of each vertex.
// Shows "Remove redundant vertices ..".
void remove_redundant_vertices(MeshObject& object, float tolerance, bool careful, const Feedback& feedback);

// Renders the object into a 1000 x 1000 face-number buffer with fill_flat_float_triangle
// from the 729 directions of three angle steps 0, 32, ... 256 and keeps, in order, the
// faces whose number is left in some buffer entry (an entry written by the last
// (right - left) mod 4 pixels of a row has bits 24 to 31 set and keeps nothing), and the
// faces that never covered a pixel able to hold their number in any direction (smaller
// than the buffer's pixels, or only ever in those last pixels of rows): the probe never
// saw them, so nothing says they are hidden. The faces go into a new block of
// 12 * kept + 1024 bytes. The directions are spread over `workers` threads (1: the
// calling thread), each with its own buffers; the result is the same for any number.
// Faces naming a vertex at or beyond vertex_count are never drawn and are dropped.
// Shows "Remove inside faces ..". Returns false (object unchanged) without memory.
bool remove_inside_faces(MeshObject& object, const Feedback& feedback, int workers = 4);

// Compacts `faces` in place, keeping in order every face whose three indices differ.
// Returns the number kept (the caller stores it in face_count).
uint32_t remove_degenerate_faces(Face* faces, uint32_t face_count);

// Closes T-junctions. For each edge (lo, hi) of `edges` in order: the lowest-numbered
// vertex w with m - eps <= w < m + eps on every axis (m the edge midpoint, eps =
// CRACK_EPSILON) and the lowest-numbered face with exactly two corners equal to lo or hi;
// with both, that face becomes (w, o, lo) in place and (w, o, hi) is appended (o its
// first corner that is neither lo nor hi), each with its first two corners swapped when
// its normal does not point along the face_normals entry of the face it came from.
// Appended faces are numbered on from face_count and are searched like the others, so a
// face beside two or three split faces is split at every one of their midpoints and no
// T-junction is left (on a closed mesh the result is closed again). Appended faces follow
// the existing ones in a new block with room for face_count + (edges with a midpoint
// vertex) + 100 faces, obtained before the first split so that a split never has to be
// undone; with nothing appended the old block stays. Faces naming a vertex at or beyond
// vertex_count are never split. The midpoint vertices are found on four workers.
// Needs edges and face_normals of a preparation of the current faces; without them, or
// without faces, nothing changes. Edges naming a vertex at or beyond vertex_count are
// skipped. Returns the number of splits (faces appended). Shows "Remove cracks ..".
uint32_t remove_cracks(MeshObject& object, const Feedback& feedback);

// What subdivide_faces reads of the last frame.
struct TriangulationView {
    float area[4];      // x1, y1, x2, y2 in view pixels: x1 <= x < x2, y1 <= y < y2
    float zoom;         // pixels per object unit
    float rotation[9];  // view_rotation
    float centre[2];    // view_centre x, y
    bool facing_only;   // "t&d wh|pos" on "posi"
};

// Appends the midpoint v[hi] + (v[lo] - v[hi]) * 0.5 of every edge k as vertex
// vertex_count + k and splits into four every face whose three side midpoints, turned by
// zoom * rotation and moved by the centre, lie inside the area (and, when facing_only, of
// which one has a view z below 0); face f's results take the place of f in order. The
// unused midpoints stay: remove_unused_vertices drops them. Needs edges of the current
// faces; a face whose side is not in the table is kept whole. Runs on four workers.
// Shows "Do triangulation ..". Returns false (object unchanged) without memory.
// The derived arrays are too small afterwards: the caller obtains fresh ones.
// With `replaced` given, the old vertex and face blocks are handed to the caller instead
// of being released (so that it can go back to them).
struct ReplacedGeometry {
    Float3* vertices = nullptr;
    Face* faces = nullptr;
};
bool subdivide_faces(MeshObject& object, const TriangulationView& view, const Feedback& feedback,
                     ReplacedGeometry* replaced = nullptr);

// Moves every vertex along its vertex normal by (blue + green + red) * approx(1 / divisor)
// of the TextureMap texel at its texture coordinates, except vertices whose texel colour
// (low 24 bits) equals transparent_colour and, when facing_only, vertices whose view
// vertex normal has a z that is not below 0. Coordinates beyond the map (512 on the faces
// of the unit box with planar mapping) read the last row or column (511). Missing arrays
// or a divisor that is not positive: nothing moves. Returns the number of vertices whose
// position changed (a black texel or a zero normal moves none). Shows "Making
// displacement ..".
uint32_t displace_vertices(MeshObject& object, const uint32_t* texture_map, uint32_t transparent_colour,
                           int32_t divisor, bool facing_only, const Feedback& feedback);
