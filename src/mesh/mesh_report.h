// The mesh report: is the object closed, where are its holes and defects, how big is it.
//
// Definitions, for faces a, b, c (indices into vertices):
// - A face is "whole" when its three indices are below vertex_count, "proper" when it is
//   whole and its three indices differ. The edge counts use the proper faces only; an edge
//   is an unordered pair of indices that is a side of a proper face.
// - Degenerate faces: two equal indices, or a whole face whose area is exactly 0, the cross
//   product (b - a) x (c - a) computed in double from the held float positions.
// - Boundary edges: used by exactly one face. Holes: the connected pieces of the graph the
//   boundary edges form (a loop of one or of many edges is one hole; two loops meeting in
//   a vertex are one piece).
// - Non-manifold edges: used by three or more faces.
// - Non-manifold vertices: vertices whose proper faces fall into two or more fans, two faces
//   of one fan being joined through a side they share at that vertex (a bow-tie's centre).
// - Misoriented edges: used by exactly two faces that run through it in the same direction.
// - Duplicate faces: the same sorted triple of indices as an earlier face, counted once for
//   each repeat.
// - Unused vertices: named by no face.
// - Components: the chunks of find_chunks (faces joined through a shared vertex; faces with
//   the same three indices joined only through a third face).
// - Seam edges: boundary edges whose two end positions (the float coordinates exactly, +0
//   equal to -0, a NaN equal to nothing) are also the two end positions of another boundary
//   edge: unwelded seams, which "Rm red ver" welds.
// - Closed: at least one edge, no boundary edge and no non-manifold edge.
// - Area: the sum of the faces' areas; Volume: (1/6) sum of a . (b x c); both in the
//   file's units (object.file_units), in double. The volume is known only when the object
//   is closed and no face is left out of it.
//
// What the numbers leave out, said by the two counts of the report:
// - a face naming a missing vertex (an index at or beyond vertex_count) has no shape: it is
//   left out of the edge counts, the area and the volume, but counts where indices alone
//   decide (equal indices, duplicates, used vertices, components);
// - a whole face with a NaN or infinite corner position is left out of the area and the
//   volume (its edges count as any other's; its area test is never exactly 0).
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/mesh_object.h"
#include "services/feedback.h"

struct MeshReport {
    uint64_t degenerate_faces = 0;
    uint64_t boundary_edges = 0;
    uint64_t holes = 0;
    uint64_t non_manifold_edges = 0;
    uint64_t non_manifold_vertices = 0;
    uint64_t misoriented_edges = 0;
    uint64_t duplicate_faces = 0;
    uint64_t unused_vertices = 0;
    uint64_t components = 0;
    uint64_t seam_edges = 0;
    bool closed = false;
    double area = 0.0;
    bool volume_known = false;  // closed, and no face left out
    double volume = 0.0;        // 0 unless volume_known

    // Left out (see above).
    uint64_t faces_naming_missing_vertices = 0;
    uint64_t faces_with_non_finite_positions = 0;

    // The edges to show, lo < hi, sorted by lo and then hi.
    std::vector<Edge> boundary_edge_list;
    std::vector<Edge> non_manifold_edge_list;
};

// Computes the report of the object's vertices and faces (nothing else of the object is
// read: no edge table or normals are needed). Near-linear in the faces and vertices: a
// star of faces per vertex, built by a counting sort, and a pass over the stars in shares
// on the worker pool; the result does not depend on the number of workers, bit for bit.
// Reports progress on `feedback` (the caller names the command on the bar and clears the
// status line after) and stops when it is asked to. A stop, or work memory that can't be
// obtained ("Memory fail."), returns false and leaves `report` as it was. Shows no status
// text.
// An object without vertices or faces gives a report of zeros, not closed.
bool compute_mesh_report(const MeshObject& object, MeshReport& report, const Feedback& feedback);

// Work above this many faces plus vertices is split over the worker pool; below it one
// call on the calling thread does the same shares in order.
constexpr uint64_t MESH_REPORT_THREAD_THRESHOLD = 20000;
// Faces plus vertices from which a report is worth a progress bar: about 10 ms of work.
constexpr uint64_t MESH_REPORT_PROGRESS_THRESHOLD = 100000;
