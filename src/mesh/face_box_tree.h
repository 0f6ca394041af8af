// A bounding-volume hierarchy over the faces of a mesh, for the edge passes: it yields,
// for a segment, the faces whose (slightly widened) boxes its box meets, so that an edge
// is tested against its neighbourhood instead of every face.
//
// Built by median splits on the longest axis of the face centres, leaves of at most
// LEAF_FACES faces. Every node knows the lowest face index below it, so a search for the
// first face in face order that passes a test can skip a subtree once a lower face has
// passed. Faces with a corner that is not finite (or that name a vertex at or beyond
// vertex_count) have no box and are kept in a separate list that every search visits.
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"
#include "mesh/work_block.h"
#include "services/feedback.h"

struct FaceBoxNode {
    float lo[3], hi[3];
    uint32_t first;     // leaf: first position in face_order; inner: index of the left child
    uint32_t count;     // leaf: number of faces (at least 1); inner: 0
    uint32_t min_face;  // the lowest face index in the subtree
};

struct FaceBoxTree {
    static constexpr uint32_t LEAF_FACES = 4;

    uint32_t node_count = 0;
    uint32_t boxed_count = 0;    // faces in the tree
    uint32_t unboxed_count = 0;  // faces in unboxed, ascending
    FaceBoxNode* nodes = nullptr;
    uint32_t* face_order = nullptr;  // boxed faces, leaf by leaf
    float* face_boxes = nullptr;     // 6 floats per position of face_order: lo xyz, hi xyz
    uint32_t* unboxed = nullptr;
    // Build scratch: the box and the centre of every face by face index.
    float* boxes_by_face = nullptr;
    Float3* centres = nullptr;

    // Obtains one block for face_count faces (about 104 bytes a face); without it
    // ("Memory fail." shown) ready() is false.
    FaceBoxTree(uint32_t face_count, const Feedback& feedback);
    bool ready() const { return bool(storage_); }

private:
    WorkBlock<uint8_t> storage_;
};

// Fills the tree for the object's vertices and faces. Each box is widened on every side by
// 2^-20 times the largest finite coordinate magnitude of the object, so that a face that
// the volume test finds crossed by a segment always has a box that the segment's box
// meets, rounding included. Needs a tree obtained for at least face_count faces; false
// when its block is missing.
bool build_face_box_tree(const MeshObject& object, FaceBoxTree& tree);

// Calls visit(face) for the faces whose boxes meet the box [lo, hi], in no particular
// order, skipping the subtrees whose lowest face index is not below *bound; visit may lower
// *bound as it finds faces. The unboxed faces below *bound are visited too.
template <typename Visit>
void visit_face_boxes(const FaceBoxTree& tree, const float lo[3], const float hi[3], const uint32_t* bound,
                      Visit&& visit) {
    for (uint32_t i = 0; i < tree.unboxed_count && tree.unboxed[i] < *bound; ++i) visit(tree.unboxed[i]);
    if (tree.node_count == 0) return;
    uint32_t stack[64];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
        const FaceBoxNode& node = tree.nodes[stack[--top]];
        if (node.min_face >= *bound) continue;
        if (node.lo[0] > hi[0] || node.hi[0] < lo[0] || node.lo[1] > hi[1] || node.hi[1] < lo[1] ||
            node.lo[2] > hi[2] || node.hi[2] < lo[2])
            continue;
        if (node.count == 0) {
            // The right child first onto the stack, so the left (built from the lower half
            // of the median split) is searched first.
            stack[top++] = node.first + 1;
            stack[top++] = node.first;
            continue;
        }
        for (uint32_t p = node.first; p < node.first + node.count; ++p) {
            const uint32_t face = tree.face_order[p];
            if (face >= *bound) continue;
            const float* box = &tree.face_boxes[6 * size_t(p)];
            if (box[0] > hi[0] || box[3] < lo[0] || box[1] > hi[1] || box[4] < lo[1] || box[2] > hi[2] ||
                box[5] < lo[2])
                continue;
            visit(face);
        }
    }
}
