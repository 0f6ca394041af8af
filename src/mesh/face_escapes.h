// Escape rays: whether a face can be seen from far away along one of a set of directions,
// decided by rays from its centroid through the face box tree instead of by pixels, so
// that the answer does not depend on how small the face is.
#pragma once

#include <algorithm>
#include <cstdint>

#include "mesh/face_box_tree.h"
#include "mesh/mesh_object.h"

// At most this many directions.
constexpr int ESCAPE_MAX_DIRECTIONS = 64;

struct EscapeRays {
    const MeshObject* object = nullptr;
    const FaceBoxTree* tree = nullptr;            // built for the object's current vertices and faces
    double directions[ESCAPE_MAX_DIRECTIONS][3];  // unit length
    int direction_count = 0;
    double reach = 0;              // a ray this long from any point of the object leaves its box
    double touch = 0;              // a face met this far behind the start (or nearer) still blocks
    double middle[3] = {0, 0, 0};  // the middle of the object's box
};

// Fills reach, touch and middle from the object's finite vertices.
void set_escape_reach(EscapeRays& rays);

// Per caller (one per thread): for each direction, the subtree that blocked its last ray.
// Faces taken in index order mostly lie beside each other and are blocked by the same few
// faces; trying that subtree first spares most walks from the root.
constexpr uint32_t ESCAPE_NO_NODE = 0xFFFFFFFFu;
constexpr uint32_t ESCAPE_CACHE_HEIGHT = 5;  // levels above the blocking leaf
struct EscapeCache {
    uint32_t near_hit[ESCAPE_MAX_DIRECTIONS];
    EscapeCache() { std::fill_n(near_hit, ESCAPE_MAX_DIRECTIONS, ESCAPE_NO_NODE); }
};

// True when the segment from `origin` along the unit `direction`, from -touch to reach,
// meets the triangle p0 p1 p2 (edges and corners included, widened by 1e-9 in barycentric
// terms), in double precision.
bool ray_meets_triangle(const double origin[3], const double direction[3], double touch, double reach,
                        const Float3& p0, const Float3& p1, const Float3& p2);

// True when a ray from the centroid of face f along one of the directions meets no other
// face of the object. The directions are tried most head-on first; those within about 6
// degrees of the face's plane are not tried (such a ray runs through the face's own
// neighbours); a face without a normal (no area) tries them all. A face that names a
// missing vertex or has a corner that is not finite never escapes. Reads only: any number
// of threads may call it at once, each with its own cache. The cache changes how fast, never
// the answer.
bool face_escapes(const EscapeRays& rays, uint32_t f, EscapeCache& cache);
