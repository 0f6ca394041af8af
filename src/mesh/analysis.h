// Mesh analyses: connected components (chunks), edges that pass through a face
// (collided edges) and the smoothing that pulls such edges back behind the face.
//
// The results go into AnalysisResults with the counts they were computed for
// (chunk_ids_count faces, collided_edge_bits_count edges). Work memory comes from the
// object storage; when a block can't be obtained, "Memory fail." is shown and the object
// is left as it was (no result, no moved vertex). Status texts are shown on the calling
// thread before the work and cleared after it.
#pragma once

#include <cstdint>

#include "mesh/analysis_results.h"
#include "mesh/mesh_object.h"
#include "services/feedback.h"

// A face whose normal has |N . dir| below this with the unit edge direction is not tested.
constexpr float PARALLEL_LIMIT = 0.00001f;
// Distance behind the pierced face, along the edge, at which a smoothed endpoint is put.
constexpr float PULL_DEPTH = 0.008889f;

// True when the segment A-B passes through the triangle P0 P1 P2, with
// vol(O, P, Q, R) = ((P - O) x (Q - O)) . (R - O):
//   false when vol(A, P0, P1, P2) and vol(B, P0, P1, P2) have the same sign;
//   otherwise true when vol(A, B, P0, P1), vol(A, B, P1, P2) and vol(A, B, P2, P0) all
//   have the same sign.
// The sign of a volume is its sign bit (+0 positive, -0 negative). The volumes are
// computed in double precision from the float inputs, so their sign is that of the exact
// volume except within about 1e-16 of its operands' scale (in single precision a small
// face far from the edge could be "hit" by rounding alone).
bool segment_hits_triangle(const Float3& a, const Float3& b, const Float3& p0, const Float3& p1,
                           const Float3& p2);

// The point where the line through A and B meets the plane through P0 with normal N:
// A + t (B - A), t = -((A - P0) . N) / ((B - A) . N), computed in double and rounded to
// float. A line parallel to the plane gives non-finite coordinates.
Float3 line_plane_point(const Float3& a, const Float3& b, const Float3& p0, const Float3& n);

// Numbers the connected components of the faces: two faces are joined when they share one
// or two vertex indices (two faces with the same three distinct indices are not joined
// directly, only through a third face), so parts that touch in a single vertex are one
// component. Components are numbered from 1 in the order of their lowest face index and
// stored in 16 bits (component 65536 is stored as 0); chunk_count counts them all.
// Replaces chunk_ids (a new block of 2 * face_count + 64 bytes), chunk_ids_count and
// chunk_count. A face index at or beyond vertex_count joins nothing. Near-linear: a union
// of faces through a first-face-per-vertex table. Shows "Chunks detecting ..".
// Returns false without memory (the previous results are then kept as they were).
bool find_chunks(const MeshObject& object, AnalysisResults& results, const Feedback& feedback);

// The same components without storing them: root[f] (face_count entries, given by the
// caller) becomes the lowest face of f's component and chunk_count their number. Shows
// no status. Returns false without memory or when stopped (root then holds nothing).
bool find_chunk_roots(const MeshObject& object, uint32_t* root, uint32_t& chunk_count,
                      const Feedback& feedback);

// The face that edge e pierces first, for every edge of the part (0..3: a quarter of the
// edges as in part_range, ALL_PARTS: every edge): walking the faces in order, the first
// that has neither end of the edge among its corners, whose normal is not parallel to
// the edge (|N . dir| >= PARALLEL_LIMIT, dir = (A - B) scaled by approx_rsqrt) and that
// segment_hits_triangle. An edge without a direction (zero length, or an end that is not
// finite) passes through nothing. first_hit[e] is that face or NO_HIT. The tree must have
// been built for the object's current vertices and faces.
constexpr uint32_t NO_HIT = 0xFFFFFFFFu;
struct FaceBoxTree;
void find_first_hits(const MeshObject& object, const FaceBoxTree& tree, int part, uint32_t* first_hit);

// Marks every edge that passes through a face it does not belong to: bit e of
// results.collided_edge_bits (byte e / 8, bit e mod 8), which the caller has obtained
// (edge_count / 8 + 32 bytes, cleared); sets collided_edge_bits_count = edge_count and
// collided_edge_count = the set bits. Needs edges and face_normals of the current faces.
// Runs on four workers; the result does not depend on their number.
// Shows "Collided edges detecting ..". Returns false without memory (no bit set, count 0).
bool find_collided_edges(const MeshObject& object, AnalysisResults& results, const Feedback& feedback);

// For every edge that passes through a face (the first one, as above), moves the endpoint
// behind that face to PULL_DEPTH behind the face's plane along the edge: with X the point
// where the edge meets the plane and d = PULL_DEPTH * unit(B - A), the end hi becomes
// X + d when A lies in front of the face ((X - A) . N < 0), else the end lo becomes X - d.
// Every test sees the positions from before the pass; when several edges move one vertex,
// the edge that comes last in the table decides. Returns the number of moved vertices.
// The caller prepares the object afterwards. Shows "Smooth inside edges..".
// Without memory nothing moves and 0 is returned.
uint32_t smooth_inside_edges(MeshObject& object, const Feedback& feedback);
