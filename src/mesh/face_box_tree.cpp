// Bounding-volume hierarchy over face boxes, built top-down by median splits.
#include "mesh/face_box_tree.h"

#include <algorithm>
#include <cmath>

namespace {

// Builds the tree in one storage block that the constructor divides into arrays. The build first
// gives every usable face a widened box and a centre, setting the other faces aside in unboxed,
// then splits ranges of face_order from an explicit stack until each is small enough for a leaf.
// Splitting permutes face_order, so the boxes are copied into leaf order only at the end. The
// constructor must have obtained its block, for at least as many faces, before the build runs.
bool finite3(const Float3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

float coordinate(const Float3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

struct Range {
    uint32_t node, begin, end;  // node to fill from face_order[begin, end)
};

}  // namespace

namespace {

// Bytes of the tree's parts for f faces, each part starting on a 16-byte boundary.
struct TreeLayout {
    // Byte offsets from the start of the block, with total as its size. For 10 faces the nodes
    // take 12 * 36 = 432 bytes, so face_order starts at 432 and, its 40 bytes rounded up to 48,
    // face_boxes at 480.
    uint64_t nodes, face_order, face_boxes, unboxed, boxes_by_face, centres, total;
    explicit TreeLayout(uint64_t f) {
        auto round = [](uint64_t b) { return (b + 15) & ~uint64_t(15); };
        // Median splits of more than LEAF_FACES faces leave leaves of at least two faces,
        // so there are fewer than f + 2 nodes.
        nodes = 0;
        face_order = nodes + round((f + 2) * sizeof(FaceBoxNode));
        face_boxes = face_order + round(4 * f);
        unboxed = face_boxes + round(24 * f);
        boxes_by_face = unboxed + round(4 * f);
        centres = boxes_by_face + round(24 * f);
        total = centres + round(12 * f);
    }
};

}  // namespace

FaceBoxTree::FaceBoxTree(uint32_t face_count, const Feedback& feedback)
    : storage_(TreeLayout(face_count).total, feedback) {
    if (!storage_) return;
    const TreeLayout layout(face_count);
    uint8_t* base = storage_.data();
    nodes = reinterpret_cast<FaceBoxNode*>(base + layout.nodes);
    face_order = reinterpret_cast<uint32_t*>(base + layout.face_order);
    face_boxes = reinterpret_cast<float*>(base + layout.face_boxes);
    unboxed = reinterpret_cast<uint32_t*>(base + layout.unboxed);
    boxes_by_face = reinterpret_cast<float*>(base + layout.boxes_by_face);
    centres = reinterpret_cast<Float3*>(base + layout.centres);
}

bool build_face_box_tree(const MeshObject& object, FaceBoxTree& tree) {
    // Cleared before anything can fail, so a search of a tree that was not built visits nothing.
    tree.node_count = tree.boxed_count = tree.unboxed_count = 0;
    const uint32_t face_count = object.faces && object.vertices ? object.face_count : 0;
    if (!tree.ready()) return false;
    float* boxes = tree.boxes_by_face;
    Float3* centres = tree.centres;

    float scale = 0.0f;
    for (uint32_t v = 0; v < object.vertex_count; ++v) {
        const Float3& p = object.vertices[v];
        if (!finite3(p)) continue;
        scale = std::max({scale, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
    // One margin serves the whole object, since rounding error follows the largest coordinates: a
    // scale of 1 gives about 0.00000095. It also gives thickness to the box of a face lying flat
    // in an axis plane.
    const float margin = std::ldexp(scale, -20);

    // Face boxes, first by face index (moved into leaf order below) and the centres.
    for (uint32_t f = 0; f < face_count; ++f) {
        const Face& face = object.faces[f];
        const uint32_t n = object.vertex_count;
        if (face.a >= n || face.b >= n || face.c >= n) {
            // Faces are appended in ascending order, which visit_face_boxes relies on when it
            // stops at the first entry not below its bound.
            tree.unboxed[tree.unboxed_count++] = f;
            continue;
        }
        const Float3 corner[3] = {object.vertices[face.a], object.vertices[face.b], object.vertices[face.c]};
        if (!finite3(corner[0]) || !finite3(corner[1]) || !finite3(corner[2])) {
            tree.unboxed[tree.unboxed_count++] = f;
            continue;
        }
        float* box = &boxes[6 * size_t(f)];
        for (int axis = 0; axis < 3; ++axis) {
            const float c0 = coordinate(corner[0], axis), c1 = coordinate(corner[1], axis),
                        c2 = coordinate(corner[2], axis);
            box[axis] = std::min({c0, c1, c2}) - margin;
            box[3 + axis] = std::max({c0, c1, c2}) + margin;
        }
        centres[f] = {(box[0] + box[3]) * 0.5f, (box[1] + box[4]) * 0.5f, (box[2] + box[5]) * 0.5f};
        tree.face_order[tree.boxed_count++] = f;
    }
    // node_count is still 0 here, so a search visits only the unboxed faces.
    if (tree.boxed_count == 0) return true;

    // Top-down: each range becomes a leaf or is split at its median centre along the
    // longest axis of its centres' box; the two halves get adjacent node indices.
    Range stack[64];
    int top = 0;
    // Each split takes one range off and puts two on, so at most one range per level waits.
    // Halving a 32-bit count down to 4 takes about 30 levels, well within 64 entries.
    stack[top++] = {0, 0, tree.boxed_count};
    tree.node_count = 1;
    while (top > 0) {
        const Range r = stack[--top];
        FaceBoxNode& node = tree.nodes[r.node];
        float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
        float clo[3] = {INFINITY, INFINITY, INFINITY}, chi[3] = {-INFINITY, -INFINITY, -INFINITY};
        uint32_t min_face = 0xFFFFFFFFu;
        for (uint32_t p = r.begin; p < r.end; ++p) {
            const uint32_t f = tree.face_order[p];
            const float* box = &boxes[6 * size_t(f)];
            for (int axis = 0; axis < 3; ++axis) {
                lo[axis] = std::min(lo[axis], box[axis]);
                hi[axis] = std::max(hi[axis], box[3 + axis]);
                const float c = coordinate(centres[f], axis);
                clo[axis] = std::min(clo[axis], c);
                chi[axis] = std::max(chi[axis], c);
            }
            min_face = std::min(min_face, f);
        }
        for (int axis = 0; axis < 3; ++axis) {
            node.lo[axis] = lo[axis];
            node.hi[axis] = hi[axis];
        }
        node.min_face = min_face;
        const uint32_t n = r.end - r.begin;
        if (n <= FaceBoxTree::LEAF_FACES) {
            node.first = r.begin;
            node.count = n;
            continue;
        }
        int axis = 0;
        // Strict compares keep the lower axis on a tie; when all centres coincide, axis 0 is used
        // and the split still halves the range.
        if (chi[1] - clo[1] > chi[axis] - clo[axis]) axis = 1;
        if (chi[2] - clo[2] > chi[axis] - clo[axis]) axis = 2;
        // The right half gets the odd face: 9 faces split into 4 and 5, and the 5 into 2 and 3.
        const uint32_t mid = r.begin + n / 2;
        uint32_t* order = tree.face_order;
        // Only a partition around mid is needed, not a full sort. Breaking ties by face index
        // leaves no two faces equal, so which faces go to each half is fully determined.
        std::nth_element(order + r.begin, order + mid, order + r.end, [&](uint32_t x, uint32_t y) {
            const float cx = coordinate(centres[x], axis), cy = coordinate(centres[y], axis);
            return cx < cy || (cx == cy && x < y);
        });
        // Both children are reserved together because a node stores only the left index and a
        // search takes the right one as first + 1. For the root, first is 1 and node_count becomes
        // 3. The zero count marks the node as inner.
        node.first = tree.node_count;
        node.count = 0;
        tree.node_count += 2;
        stack[top++] = {node.first + 1, mid, r.end};
        stack[top++] = {node.first, r.begin, mid};
    }

    // A search reads boxes by position in face_order, so this must follow the last split.
    for (uint32_t p = 0; p < tree.boxed_count; ++p) {
        const float* box = &boxes[6 * size_t(tree.face_order[p])];
        std::copy(box, box + 6, &tree.face_boxes[6 * size_t(p)]);
    }
    return true;
}
