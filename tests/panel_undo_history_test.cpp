// The undo history's snapshots and its bound in bytes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "panel/undo/undo_file_part.h"
#include "panel/undo/undo_geometry_part.h"
#include "panel/undo/undo_history.h"

namespace {

// A mesh of n vertices and n faces held in plain vectors.
struct Mesh {
    // The object points into these two vectors, so their sizes must stay fixed once it is set up,
    // and a Mesh is used in place: a copy's object would still point at the first mesh's arrays.
    std::vector<Float3> vertices;
    std::vector<Face> faces;
    MeshObject object;
    explicit Mesh(uint32_t n) : vertices(n), faces(n) {
        // Each vertex gets its own x and y, so two meshes of different size never look alike by
        // count or content. Face corners wrap round at n: with n = 5, face 4 is {4, 0, 1}.
        for (uint32_t i = 0; i < n; ++i) {
            vertices[i] = {float(i), -float(i), 0.5f};
            faces[i] = {i, (i + 1) % n, (i + 2) % n};
        }
        object.vertex_count = object.face_count = n;
        object.vertices = vertices.data();
        object.faces = faces.data();
    }
};

// The mesh lives only until the return, so a step can't rely on its arrays afterwards. The count n
// doubles as a label: tests tell one state from another by it, and a larger n makes a heavier
// step.
UndoStep step_of(uint32_t n, const char* name) {
    Mesh m(n);
    UndoStep s;
    s.name = name;
    auto geometry = std::make_unique<GeometryPart>();
    copy_geometry(m.object, *geometry);
    s.state.parts.push_back(std::move(geometry));
    return s;
}

// Relies on step_of putting the geometry first in parts. With another kind of part in front the
// reference cast throws std::bad_cast, which fails the test.
uint32_t vertex_count_of(const ObjectSnapshot& s) {
    return dynamic_cast<const GeometryPart&>(*s.parts.front()).vertex_count;
}

}  // namespace

TEST(UndoSnapshot, GeometryIsComparedBitForBit) {
    Mesh m(5);
    // A count other than zero, so that setting it to 0 further down is a real change.
    m.object.merged_vertex_count = 2;
    GeometryPart s;
    copy_geometry(m.object, s);
    EXPECT_EQ(s.vertex_count, 5u);
    EXPECT_EQ(s.merged_vertex_count, 2u);
    EXPECT_TRUE(same_geometry(m.object, s));

    // -0 for +0 is the same value but another bit pattern: a change.
    m.vertices[0].x = -0.0f;
    EXPECT_FALSE(same_geometry(m.object, s));
    m.vertices[0].x = 0.0f;
    // Only one corner changes, from 1 to 3, in the last face, so a comparison that stops early
    // would miss it.
    m.faces[4].c = 3;
    EXPECT_FALSE(same_geometry(m.object, s));
    m.faces[4] = {4, 0, 1};
    EXPECT_TRUE(same_geometry(m.object, s));
    m.object.merged_vertex_count = 0;
    EXPECT_FALSE(same_geometry(m.object, s));
    m.object.merged_vertex_count = 2;
    // The arrays are untouched here: a smaller count alone must make the geometry differ.
    m.object.face_count = 4;
    EXPECT_FALSE(same_geometry(m.object, s));

    // An object without its arrays (after "Memory fail.") snapshots as empty.
    MeshObject missing;
    missing.vertex_count = 7;
    GeometryPart empty;
    copy_geometry(missing, empty);
    EXPECT_EQ(empty.vertex_count, 0u);
    // The object still claims 7 vertices against the snapshot's 0, so the comparison has to treat
    // missing arrays as empty in the same way as the copy does.
    EXPECT_TRUE(same_geometry(missing, empty));
}

TEST(UndoHistory, ManyBigStepsStayUnderTheBoundDroppingTheOldestFirst) {
    UndoHistory h;
    const uint64_t one = snapshot_bytes(step_of(10000, "x").state);
    // Room for five steps and a half: a sixth goes over, and the spare half takes up small extras
    // such as the names.
    h.bound_bytes = 5 * one + one / 2;
    for (int i = 0; i < 40; ++i) {
        push_undo_step(h, step_of(10000, i % 2 ? "odd" : "even"));
        EXPECT_LE(history_bytes(h), h.bound_bytes);
    }
    ASSERT_EQ(h.undo.size(), 5u);
    EXPECT_EQ(h.undo.front().name, "odd") << "steps 35 .. 39 are kept";
    EXPECT_EQ(h.undo.back().name, "odd");

    // Undoing holds the state it replaced on the redo side: still within the bound.
    for (int i = 0; i < 5; ++i) {
        // The state passed in is as big as the one it replaces, so five steps stay five steps
        // while they change sides.
        finish_undo(h, step_of(10000, "").state);
        EXPECT_LE(history_bytes(h), h.bound_bytes);
    }
    EXPECT_TRUE(h.undo.empty());
    EXPECT_EQ(h.redo.size(), 5u);

    // A step larger than the whole bound can't be kept; it takes the rest with it.
    push_undo_step(h, step_of(100000, "huge"));
    EXPECT_TRUE(h.undo.empty());
    EXPECT_TRUE(h.redo.empty());
}

TEST(UndoHistory, UndoAndRedoMoveStepsAcrossAndANewStepDropsTheRedoSide) {
    UndoHistory h;
    // 1 GiB, far above these tiny meshes, so no step is dropped for size.
    h.bound_bytes = uint64_t(1) << 30;
    push_undo_step(h, step_of(3, "a"));
    push_undo_step(h, step_of(4, "b"));
    finish_undo(h, step_of(9, "").state);
    ASSERT_EQ(h.redo.size(), 1u);
    EXPECT_EQ(h.redo.back().name, "b");
    EXPECT_EQ(vertex_count_of(h.redo.back().state), 9u) << "redo holds the state after b";
    // The state handed over is the one the redo replaces. It has 4 vertices and goes back to the
    // undo side with the name b.
    finish_redo(h, step_of(4, "").state);
    ASSERT_EQ(h.undo.size(), 2u);
    EXPECT_EQ(h.undo.back().name, "b");
    EXPECT_EQ(vertex_count_of(h.undo.back().state), 4u);
    finish_undo(h, step_of(9, "").state);
    push_undo_step(h, step_of(5, "c"));
    EXPECT_TRUE(h.redo.empty());
    ASSERT_EQ(h.undo.size(), 2u);
    EXPECT_EQ(h.undo.back().name, "c");
    // Nothing to move: no change.
    UndoHistory empty;
    finish_undo(empty, step_of(1, "").state);
    finish_redo(empty, step_of(1, "").state);
    EXPECT_TRUE(empty.undo.empty() && empty.redo.empty());
}

TEST(UndoHistory, AFileSharedByStepsCountsOnce) {
    UndoHistory h;
    h.bound_bytes = uint64_t(1) << 30;
    auto file = std::make_shared<ObjectFile>();
    file->data.assign(1000000, 7);
    file->generation = 1;
    for (int i = 0; i < 3; ++i) {
        UndoStep s = step_of(1, "s");
        auto file_part = std::make_unique<FilePart>();
        file_part->file = file;
        s.state.parts.push_back(std::move(file_part));
        push_undo_step(h, std::move(s));
    }
    const uint64_t with_one_file = history_bytes(h);
    // Three steps hold the same million bytes. Counting the file for each step would give over
    // 3,000,000, and leaving it out would give far less than 1,000,000.
    EXPECT_GE(with_one_file, 1000000u);
    EXPECT_LT(with_one_file, 2000000u);
}

TEST(UndoHistory, TheDefaultBoundIsAtMost512MiBAndNeverZero) {
    const uint64_t bound = default_undo_bound();
    EXPECT_GT(bound, 0u);
    EXPECT_LE(bound, UNDO_BOUND_CAP);
}
