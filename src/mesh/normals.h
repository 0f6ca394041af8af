// Face and vertex normals of the current object.
//
// Both passes take a worker part: 0..3 selects a quarter of the items, ALL_PARTS (100)
// every item in one call. With n items and q = n / 4, part k covers k*q .. (k+1)*q - 1 and
// part 3 also the n mod 4 items after that. The four parts together give exactly the
// arrays of the ALL_PARTS call, bit for bit. Workers write only their own range; they
// never show status texts (the caller does, on the window thread).
//
// Missing arrays (nullptr after "Memory fail.") are never written through; an object with
// no vertices or no faces is valid input.
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"
#include "services/worker_group.h"

struct PartRange {
    uint32_t begin;  // first item
    uint32_t end;    // one past the last item
};

// The items of `part` among n. A part outside 0..3 and ALL_PARTS covers nothing.
inline PartRange part_range(uint32_t n, int part) {
    if (part == ALL_PARTS) return {0, n};
    if (part < 0 || part > 3) return {0, 0};
    uint32_t q = n / 4;
    uint32_t k = static_cast<uint32_t>(part);
    return {k * q, part == 3 ? n : (k + 1) * q};
}

// face_normals[f] = normalize((b - a) x (c - b)) for the faces f of the part; a face of
// zero area, or one naming a vertex at or beyond vertex_count, gets (0, 0, 0).
// Four-lane cross products; compute_face_normals_plain is its scalar twin (same bits).
void compute_face_normals(MeshObject& object, int part);
void compute_face_normals_plain(MeshObject& object, int part);

// vertex_normals[v] for the vertices v of the part: the face normals of every occurrence
// of v in the face index array, summed in float in array order (face after face, corners
// a, b, c; a face naming v twice adds its normal twice), then normalized. A vertex that no
// face names, or whose sum is (0, 0, 0), gets (0, 0, 0). Needs the face normals of the
// same object; without them (or without faces) every vertex of the part gets (0, 0, 0).
// One pass over the faces per call, accumulating only the part's vertices.
void compute_vertex_normals(MeshObject& object, int part);
void compute_vertex_normals_plain(MeshObject& object, int part);
