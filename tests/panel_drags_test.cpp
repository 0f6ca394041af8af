// The drag table: every kind of drag has its row, with a pick, a move and a commit, on
// the slot of DragState its button fills.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "panel/drags.h"

namespace {

TEST(DragTable, EveryKindHasARowWithItsPickMoveAndCommit) {
    int count = 0;
    const DragRow* rows = drag_rows(count);
    std::set<DragKind> kinds;
    // A kind may have more than one row as long as the buttons differ, so the pair is the unique
    // key. emplace() reports false when the pair is already there.
    std::set<std::pair<DragKind, DragButton>> seen;
    for (int i = 0; i < count; ++i) {
        const DragRow& row = rows[i];
        EXPECT_NE(row.kind, DragKind::None);
        EXPECT_TRUE(row.pick && row.move && row.commit) << "row " << i;
        EXPECT_TRUE(seen.emplace(row.kind, row.button).second)
            << "row " << i << " repeats its kind and button";
        // kinds is a set, so the check below asks whether a kind has a row, not how many.
        kinds.insert(row.kind);
    }
    for (DragKind k : {DragKind::ScrollBar, DragKind::LowerCorner, DragKind::UpperCorner, DragKind::MeshPoint,
                       DragKind::PipePoint, DragKind::ControlPoint, DragKind::PlacementHandle,
                       DragKind::ViewTurn, DragKind::TexturePan})
        EXPECT_EQ(kinds.count(k), 1u) << "no row for kind " << int(k);
}

TEST(DragTable, TheLeftButtonHoldsOneDragAndTheTurnAndPanRideAlong) {
    int count = 0;
    const DragRow* rows = drag_rows(count);
    for (int i = 0; i < count; ++i) {
        const DragRow& row = rows[i];
        if (row.kind == DragKind::ViewTurn) {
            // slot is a pointer to a member of DragState. The turn and the pan have slots of their
            // own, so they can run while held keeps the drag of the left button.
            EXPECT_EQ(row.slot, &DragState::turn);
        } else if (row.kind == DragKind::TexturePan) {
            EXPECT_EQ(row.slot, &DragState::pan);
            EXPECT_EQ(row.button, DragButton::Right);
        } else {
            EXPECT_EQ(row.slot, &DragState::held) << "row " << i;
            EXPECT_EQ(row.button, DragButton::Left) << "row " << i;
        }
        // Only the drags that change the object make an undo step.
        const bool changes_object = row.kind == DragKind::MeshPoint || row.kind == DragKind::PipePoint ||
                                    row.kind == DragKind::ControlPoint ||
                                    row.kind == DragKind::PlacementHandle;
        // A null undo_name marks a drag that leaves no undo step; scrolling or turning the view
        // changes nothing in the object.
        EXPECT_EQ(row.undo_name != nullptr, changes_object) << "row " << i;
    }
}

}  // namespace
