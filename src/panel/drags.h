// The mouse drags: one row per drag kind (which button, which slot of DragState, and how a
// press picks it, a move moves it and the release commits it), and the three entry points
// the window procedure calls.
#pragma once

#include <cstdint>

#include "panel/input_state.h"

struct App;

// The mouse position of a message: client position and its packed form.
struct Pointer {
    int x, y;
    uint32_t packed;
};
inline Pointer pointer_at(int x, int y) { return Pointer{x, y, pack_position(x, y)}; }

// One drag kind. pick: whether a press at `p` starts it; the drag comes filled with its
// kind, button and start = current = p.packed, and pick may change it. move: one mouse
// move; true when the move is taken and no other drag sees it. commit: the release of the
// drag's button at `p`, before the drag is cleared. undo_name: the undo step the drag
// makes of its changes to the object, or nullptr.
struct DragRow {
    DragKind kind;
    DragButton button;
    Drag DragState::*slot;
    bool (*pick)(App& app, const Pointer& p, Drag& drag);
    bool (*move)(App& app, Drag& drag, const Pointer& p);
    void (*commit)(App& app, Drag& drag, const Pointer& p);
    const char* (*undo_name)(const App& app);
    bool ends_press;  // a press it picks goes to nothing else, not even the panel
};

// The rows in the order a press tries them.
const DragRow* drag_rows(int& count);

// A button press: every row of the button whose slot is free picks or passes, in order;
// then, for the left button, the panel's buttons and the undo step of the drag.
void press_drags(App& app, DragButton button, const Pointer& p);
// A mouse move: the left button's drag, then the turn and the pan.
void move_drags(App& app, const Pointer& p);
// A button release: the drags of that button commit and end; for the left button the
// panel's buttons and the undo step follow.
void release_drags(App& app, DragButton button, const Pointer& p);

// The undo name of the drag the left button holds, or nullptr.
const char* held_drag_undo_name(const App& app);
// Whether the left button holds a drag.
bool left_button_drags(const InputState& in);
// Whether a scroll-bar drag owns the panel offset.
bool scroll_bar_held(const InputState& in);
// Ends every drag without writing anything (a scroll-bar drag leaves the panel where it
// is): run when the layout changes under them.
void end_all_drags(App& app);
// Ends the drags that hold part of the object (a mesh or pipe point, a control point, the
// placement) without writing anything: run when the object is restored or replaced.
void drop_object_drags(App& app);
