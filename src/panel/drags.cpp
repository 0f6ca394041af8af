// The drag table and the press, move and release of the mouse buttons over it.
#include "panel/drags.h"

#include <iterator>

#include "panel/commands/undo_commands.h"
#include "panel/editors/control_point_drag.h"
#include "panel/editors/placement_drag.h"
#include "panel/editors/point_drag.h"
#include "panel/editors/triangulation_area_drag.h"
#include "panel/panel_buttons.h"
#include "panel/scroll_bar_drag.h"
#include "panel/texture_pan_drag.h"
#include "panel/view_turn_drag.h"
#include "panel/app.h"

namespace {

void commits_nothing(App&, Drag&, const Pointer&) {}

constexpr DragButton Left = DragButton::Left;
constexpr DragButton Right = DragButton::Right;

// A left press goes to the first of the control point, then the placement handle, the
// turn, a corner (the upper one where the two overlap), an editor point and the scroll
// bar that picks it; the turn rides along a corner or a point.
constexpr DragRow ROWS[] = {
    {DragKind::ControlPoint, Left, &DragState::held, pick_control_point_drag, move_control_point_drag,
     commit_control_point_drag, control_point_undo_name, true},
    {DragKind::PlacementHandle, Left, &DragState::held, pick_placement_handle, move_placement_handle,
     commits_nothing, placement_undo_name, false},
    {DragKind::ViewTurn, Left, &DragState::turn, pick_view_turn_left, move_view_turn, commits_nothing,
     nullptr, false},
    {DragKind::UpperCorner, Left, &DragState::held, pick_upper_corner, move_corner, commits_nothing, nullptr,
     false},
    {DragKind::LowerCorner, Left, &DragState::held, pick_lower_corner, move_corner, commits_nothing, nullptr,
     false},
    {DragKind::PipePoint, Left, &DragState::held, pick_pipe_point, move_point_drag, commit_point_drag,
     point_undo_name, false},
    {DragKind::MeshPoint, Left, &DragState::held, pick_mesh_point, move_point_drag, commit_point_drag,
     point_undo_name, false},
    {DragKind::ScrollBar, Left, &DragState::held, pick_scroll_bar, move_scroll_bar, commit_scroll_bar,
     nullptr, false},
    {DragKind::ViewTurn, Right, &DragState::turn, pick_view_turn_right, move_view_turn, commits_nothing,
     nullptr, false},
    {DragKind::TexturePan, Right, &DragState::pan, pick_texture_pan, move_texture_pan, commits_nothing,
     nullptr, false},
};

const DragRow* row_of(const Drag& d) {
    for (const DragRow& row : ROWS)
        if (row.kind == d.kind && row.button == d.button) return &row;
    return nullptr;
}

// The slot's drag moves; true when it took the move.
bool move_slot(App& app, Drag DragState::*slot, const Pointer& p) {
    Drag& d = app.ui.input.drags.*slot;
    const DragRow* row = row_of(d);
    return row && row->move(app, d, p);
}

void end_slot(App& app, Drag DragState::*slot, DragButton button, const Pointer& p) {
    Drag& d = app.ui.input.drags.*slot;
    if (d.kind == DragKind::None || d.button != button) return;
    if (const DragRow* row = row_of(d)) row->commit(app, d, p);
    d = Drag{};
}

}  // namespace

const DragRow* drag_rows(int& count) {
    count = int(std::size(ROWS));
    return ROWS;
}

void press_drags(App& app, DragButton button, const Pointer& p) {
    bool to_panel = button == Left;
    bool scroll_bar_picked = false;
    for (const DragRow& row : ROWS) {
        if (row.button != button) continue;
        Drag& slot = app.ui.input.drags.*row.slot;
        if (slot.kind != DragKind::None) continue;
        Drag d{row.kind, row.button, 0, p.packed, p.packed};
        if (!row.pick(app, p, d)) continue;
        slot = d;
        scroll_bar_picked |= row.kind == DragKind::ScrollBar;
        if (row.ends_press) {
            to_panel = false;
            break;
        }
    }
    if (button != Left) return;
    if (to_panel) press_panel_buttons(app, p.x, p.y, scroll_bar_picked);
    // A drag changes the object from its press to its release: one undo step.
    if (!app.doc.undo.has_pending)
        if (const char* name = held_drag_undo_name(app)) begin_undo_step(app, name);
}

void move_drags(App& app, const Pointer& p) {
    if (move_slot(app, &DragState::held, p)) return;
    move_slot(app, &DragState::turn, p);
    move_slot(app, &DragState::pan, p);
}

void release_drags(App& app, DragButton button, const Pointer& p) {
    end_slot(app, &DragState::held, button, p);
    end_slot(app, &DragState::turn, button, p);
    end_slot(app, &DragState::pan, button, p);
    if (button != Left) return;
    // A selection that a press made but no drag took ends with the button.
    end_point_drag(app);
    release_panel_buttons(app, p.x, p.y);
    end_undo_step(app);
}

const char* held_drag_undo_name(const App& app) {
    const DragRow* row = row_of(app.ui.input.drags.held);
    return row && row->undo_name ? row->undo_name(app) : nullptr;
}

bool left_button_drags(const InputState& in) { return in.drags.held.kind != DragKind::None; }

bool scroll_bar_held(const InputState& in) { return in.drags.held.kind == DragKind::ScrollBar; }

void end_all_drags(App& app) {
    end_point_drag(app);
    stop_control_point_drag(app);
    InputState& in = app.ui.input;
    if (in.drags.held.kind == DragKind::ScrollBar)
        in.scroll_total += in.drags.held.current - in.drags.held.start;
    in.drags = DragState{};
}

void drop_object_drags(App& app) {
    stop_control_point_drag(app);
    end_point_drag(app);
    drop_placement_drag(app);
}
