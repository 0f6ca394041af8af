// Making a mesh watertight: faces turned one way, holes closed.
//
// Both passes count edges as the mesh report does: only proper faces (three indices below
// vertex_count, all different) have edges; a boundary edge is a side of one face, a
// non-manifold edge of three or more, a misoriented edge of two faces running through it
// the same way. Faces that aren't proper, non-manifold edges and non-finite positions are
// never changed: the passes work around them and say what they left.
//
// Each pass computes its whole change first and then writes it, so a stop asked for on
// the progress channel, or memory that can't be had ("Memory fail."), leaves the object
// exactly as it was (the pass returns false). The derived arrays (normals, edges, texture
// coordinates) are not refreshed: the caller obtains them anew and prepares the object.
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"
#include "services/feedback.h"

struct OrientResult {
    uint32_t flipped_faces = 0;       // faces whose winding was reversed
    uint32_t changed_components = 0;  // components with a flipped face
    uint32_t components = 0;          // as "Srch Chunk" counts them
    uint32_t misoriented_edges = 0;   // left after the pass: the part could not be oriented
};

// Turns the faces so that every edge two faces share runs opposite ways in them.
// Per component, a breadth-first walk over the edges of exactly two faces from the
// component's lowest face (then from its lowest face not yet reached, for parts joined
// only at a vertex or a non-manifold edge) gives each face its turn relative to the walk's
// first face; of the two ways round each such part, the one that flips fewer faces is
// taken, except that a closed part (no boundary, no non-manifold edge, nothing left
// misoriented) is turned so that its volume is positive: closed parts point outward. A
// part that can't be oriented (a Moebius strip) keeps the walk's turns only when they
// leave fewer edges misoriented than it had. A face is flipped by swapping its last two
// corners (a, b, c becomes a, c, b).
// Near-linear in faces and vertices.
bool orient_faces(MeshObject& object, OrientResult& result, const Feedback& feedback);

struct CloseHolesResult {
    uint32_t seam_edges = 0;         // boundary edges stitched to their twin
    uint32_t misoriented_seams = 0;  // stitched pairs whose faces ran the same way: orient them
    uint32_t joined_vertices = 0;    // vertices that stitching merged into another
    uint32_t holes_closed = 0;
    uint32_t faces_added = 0;
    uint32_t holes_left = 0;  // loops left open: over the limit, or no sound fill
};

// Closes the holes of the mesh.
// 1. Seams: boundary edges whose two end positions (float coordinates exactly, +0 equal to
//    -0, NaN equal to nothing) are those of exactly one other boundary edge are stitched
//    by joining their ends into the lower-numbered vertex; the joined-away vertices leave
//    the vertex array (the others keep their order, merged_vertex_count follows). A pair
//    whose join would make an edge of three or more faces out of different edges, or a face
//    name one vertex twice, is not stitched. A pair whose faces run through it the same
//    way is stitched too and leaves a misoriented edge (counted) for orient to turn.
// 2. Holes: the remaining boundary edges, walked against the direction of their faces and
//    split where loops touch at a vertex, give simple loops. A loop of at most max_edges
//    edges (0: any size) is filled with faces that run through its edges opposite to the
//    faces beside them: ear clipping on the loop projected to its best-fit plane, and where
//    the loop doesn't project to a simple polygon, or no sound ear is left, the loop is cut
//    in two by its shortest chord across and each half filled the same way. No new face is
//    degenerate (its area in double is above 0) and no new side lies on an edge the mesh
//    already has, so no edge becomes non-manifold. A loop through a vertex of a face that
//    isn't proper, or a vertex whose position isn't finite, is left open.
// The new faces follow the old ones in a new face block. Near-linear in faces and vertices
// for holes of bounded size.
bool close_holes(MeshObject& object, uint32_t max_edges, CloseHolesResult& result, const Feedback& feedback);
