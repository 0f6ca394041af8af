// The window procedure: keys and panel clicks step controls (and so choose the pending
// command); drags scroll the panel, turn the view, move the triangulation-area corners
// and pan the texture. After every message the pending command runs.
#include "panel/window_procedure.h"

#include <algorithm>
#include <cstdlib>

#include "panel/commands/bezier_commands.h"
#include "panel/commands/command_table.h"
#include "panel/commands/placement_editor_command.h"
#include "panel/commands/run_pending_command.h"
#include "panel/commands/undo_commands.h"
#include "panel/edit_drag.h"
#include "panel/panel_display.h"
#include "panel/relayout_screen.h"
#include "panel/scroll_texture.h"
#include "render/line_drawing.h"
#include "render/overlays.h"

namespace {

constexpr uint32_t GREEN = 0x00FF00;

// Per-lane 16-bit arithmetic on mouse positions in the packed form (x low, y high).
uint32_t lane_sub(uint32_t a, uint32_t b) {
    const uint16_t lo = static_cast<uint16_t>((a & 0xFFFF) - (b & 0xFFFF));
    const uint16_t hi = static_cast<uint16_t>((a >> 16) - (b >> 16));
    return (static_cast<uint32_t>(hi) << 16) | lo;
}

int16_t clamp16(int v, int lo, int hi) { return static_cast<int16_t>(v < lo ? lo : (v > hi ? hi : v)); }

// Undo and redo first (Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z), then the key commands (which need
// their modifiers held), then the controls' keys.
// `argument`: what a script line gave the key's command (the hole limit of `close holes N`).
void key_down(App& app, uint32_t key, uint32_t modifiers, int argument) {
    if ((modifiers & platform::MOD_CTRL) && (key == 'Z' || key == 'Y')) {
        if (key == 'Z' && !(modifiers & platform::MOD_SHIFT))
            undo_command(app);
        else
            redo_command(app);
        return;
    }
    if (const CommandRow* command = find_key_command(key, modifiers)) {
        app.ui.input.pending_command = command->id;
        app.ui.input.command_argument = argument;
        return;
    }
    if (ControlRecord* control = find_control_by_key(app.ui.controls, key)) {
        app.ui.input.pending_command = step_control(*control);
        draw_panel(app);
    }
}

void left_button_down(App& app, const platform::Message& m) {
    InputState& in = app.ui.input;
    const ControlTable& c = app.ui.controls;
    const ScreenGeometry& g = app.view.geometry;
    // While "edit mesh." draws its markers the item buffer holds their ids, not those of
    // the Bezier handles under them, so the press goes to the mesh editor.
    if (!is_on(c, CTRL_EDIT_MESH) && begin_control_point_drag(app, m.packed_position())) return;
    grab_placement_handle(app, m.x, m.y);
    const bool pipe_edit = option<CTRL_LONG_PIPE>(c) == LongPipeMode::Edit;
    bool to_panel = false;
    if (!pipe_edit) {
        // A press on the panel side (its buttons, the scroll bar, the placement editor)
        // drags what is there, never the view.
        if (option<CTRL_ROTARY>(c) == Rotary::Custom && !in_panel_column(g, m.x)) {
            in.turn_origin_x = static_cast<uint16_t>(m.x);
            in.turn_origin_y = static_cast<uint16_t>(m.y);
        }
        to_panel = !is_on(c, CTRL_SET_T_AREA) && !is_on(c, CTRL_EDIT_MESH);
    }
    if (!to_panel && in_view(g, m.x, m.y) && is_on(c, CTRL_SET_T_AREA)) {
        // The handle of (x2, y2) wins where the two overlap.
        const LayoutPoint v = client_to_view(m.x, m.y);
        const uint64_t k = static_cast<uint64_t>(v.y) * g.view_width + v.x;
        const uint8_t* map = app.view.buffers.handle_map;
        const LeftDragKind corner =
            handle_map_bit(map, 2 * k + HANDLE_BIT_SECOND_CORNER)  ? LeftDragKind::UpperCorner
            : handle_map_bit(map, 2 * k + HANDLE_BIT_FIRST_CORNER) ? LeftDragKind::LowerCorner
                                                                   : LeftDragKind::None;
        if (corner != LeftDragKind::None)
            in.left_drag = LeftDrag{corner, m.packed_position(), m.packed_position()};
    }
    const bool corner_grabbed =
        in.left_drag.kind == LeftDragKind::LowerCorner || in.left_drag.kind == LeftDragKind::UpperCorner;
    if (!to_panel && !corner_grabbed && in_view(g, m.x, m.y)) {
        if (pipe_edit)
            press_pipe_point(app, m.x, m.y);
        else
            press_mesh_element(app, m.x, m.y);
    }
    if (in_panel(g, m.x, m.y, PANEL_PRESS_MAX_Y)) {
        const LayoutPoint p = client_to_panel(g, m.x, m.y, panel_row_offset(in));
        if (ControlRecord* control = hit_test_controls(app.ui.controls, p.x, p.y)) {
            draw_rectangle(control->x1 + 2, control->y1 + 2, control->x2 - 2, control->y2 - 2, GREEN,
                           app.ui.panel->panel, PANEL_WIDTH, PANEL_WIDTH, PANEL_HEIGHT);
            control->pressed = 1;
            present_panel_window(app);
        } else if (in_scroll_bar(g, m.x, m.y) && in.left_drag.kind != LeftDragKind::ScrollBar) {
            in.left_drag = LeftDrag{LeftDragKind::ScrollBar, m.packed_position(), m.packed_position()};
            draw_panel(app);
        } else {
            present_panel_window(app);
        }
    }
}

void mouse_move(App& app, const platform::Message& m) {
    InputState& in = app.ui.input;
    const ControlTable& c = app.ui.controls;
    const uint32_t pos = m.packed_position();
    LeftDrag& drag = in.left_drag;
    if (drag.kind == LeftDragKind::ScrollBar) {
        const int16_t r = static_cast<int16_t>((pos - drag.start + in.scroll_total) >> 16);
        if (r > 0 && r <= 200) {
            drag.current = pos;
            draw_panel(app);
        }
    }
    if (control_point_drag_step(app, pos)) return;
    if (placement_drag_step(app, m.x, m.y)) return;
    if ((option<CTRL_LONG_PIPE>(c) == LongPipeMode::Edit || option<CTRL_ROTARY>(c) == Rotary::Custom) &&
        in.turn_origin_x != 0) {
        const uint32_t origin = (static_cast<uint32_t>(in.turn_origin_y) << 16) | in.turn_origin_x;
        const uint32_t d = lane_sub(pos, origin);
        app.view.state.custom_angles = (((d >> 16) >> 2) << 16) | ((d & 0xFFFF) >> 2);
    }
    if (drag.kind == LeftDragKind::LowerCorner || drag.kind == LeftDragKind::UpperCorner) {
        drag.current = pos;
        const int16_t* lim = app.view.geometry.drag_limits;
        const LayoutPoint v = client_to_view(m.x, m.y);
        const float x = clamp16(v.x, lim[0], lim[2]), y = clamp16(v.y, lim[1], lim[3]);
        float* area = app.view.state.triangulation_area;
        const int at = drag.kind == LeftDragKind::UpperCorner ? 2 : 0;
        area[at] = x;
        area[at + 1] = y;
    }
    if (in.pan_active) {
        const int16_t dx = static_cast<int16_t>((in.pan_previous & 0xFFFF) - (pos & 0xFFFF));
        const int16_t dy = static_cast<int16_t>((in.pan_previous >> 16) - (pos >> 16));
        in.pan_previous = pos;
        scroll_texture(app.view.maps->texture_map, dx, dy);
    }
    move_edit_drag(app, m.x, m.y);
}

void left_button_up(App& app, const platform::Message& m) {
    InputState& in = app.ui.input;
    const ScreenGeometry& g = app.view.geometry;
    if (in.left_drag.kind == LeftDragKind::ScrollBar) {
        in.scroll_total += in.left_drag.current - in.left_drag.start;
        in.left_drag = LeftDrag{};
        draw_panel(app);
    }
    end_control_point_drag(app);
    in.grabbed_placement_handle = 0;
    if (option<CTRL_LONG_PIPE>(app.ui.controls) != LongPipeMode::Edit) in.turn_origin_x = 0;
    if (in.left_drag.kind == LeftDragKind::LowerCorner || in.left_drag.kind == LeftDragKind::UpperCorner)
        in.left_drag = LeftDrag{};
    release_edit_drag(app, m.x, m.y);
    if (in_panel(g, m.x, m.y, PANEL_RELEASE_MAX_Y)) {
        const LayoutPoint p = client_to_panel(g, m.x, m.y, panel_row_offset(in));
        ControlRecord* control = hit_test_controls(app.ui.controls, p.x, p.y);
        if (control && control->pressed == 1) {
            control->pressed = 0;
            in.pending_command = step_control(*control);
        }
    }
    draw_panel(app);
}

// Panel rows one wheel notch scrolls: one row of buttons.
constexpr int PANEL_ROWS_PER_NOTCH = 20;

// The wheel over the view zooms by the steps of "zoom in" (away from the user) and "zoom
// out" (towards), one command a notch; over the panel or its scroll bar it moves the
// panel as the scroll bar does, within the rows the bar reaches.
void mouse_wheel(App& app, const platform::Message& m) {
    InputState& in = app.ui.input;
    const ScreenGeometry& g = app.view.geometry;
    if (in_panel(g, m.x, m.y, PANEL_PRESS_MAX_Y)) {
        // A scroll-bar drag owns the offset until released.
        if (in.left_drag.kind == LeftDragKind::ScrollBar) return;
        const int now = panel_row_offset(in);
        const int wanted = std::clamp(now - m.code * PANEL_ROWS_PER_NOTCH, 0, MAX_PANEL_ROW_OFFSET);
        in.scroll_total += static_cast<uint32_t>(wanted - now) << 16;
        draw_panel(app);
    } else if (in_view(g, m.x, m.y)) {
        const uint16_t command = m.code > 0 ? CTRL_ZOOM_IN : CTRL_ZOOM_OUT;
        for (int i = 0; i < std::abs(m.code); ++i) {
            in.pending_command = command;
            run_pending_command(app);
        }
    }
}

}  // namespace

void window_procedure(App& app, const platform::Message& message) {
    using platform::MessageKind;
    const ScreenGeometry& g = app.view.geometry;
    InputState& in = app.ui.input;
    const bool user_action = message.kind == MessageKind::KeyDown ||
                             message.kind == MessageKind::LButtonDown ||
                             message.kind == MessageKind::RButtonDown;
    if (user_action && app.ui.status_note_shown) {
        app.ui.status_note_shown = false;
        clear_top_strip(app);
    }
    switch (message.kind) {
    case MessageKind::KeyDown: key_down(app, message.key, message.modifiers, message.code); break;
    case MessageKind::Paint:
        draw_panel(app);
        app.backend->present(app.view.buffers.frame, g.view_width, 0, 0, g.view_width, g.view_height, VIEW_X,
                             VIEW_Y);
        draw_statistics(app);
        break;
    case MessageKind::LButtonDown:
        left_button_down(app, message);
        // A drag changes the object from its press to its release: one undo step.
        if (!app.doc.undo.has_pending)
            if (const char* drag = drag_step_name(app)) begin_undo_step(app, drag);
        break;
    case MessageKind::LButtonUp:
        left_button_up(app, message);
        end_undo_step(app);
        break;
    case MessageKind::MouseMove: mouse_move(app, message); break;
    case MessageKind::RButtonDown:
        if (option<CTRL_LONG_PIPE>(app.ui.controls) == LongPipeMode::Edit) {
            in.turn_origin_x = static_cast<uint16_t>(message.x);
            in.turn_origin_y = static_cast<uint16_t>(message.y);
        }
        in.pan_active = true;
        in.pan_previous = message.packed_position();
        break;
    case MessageKind::RButtonUp:
        in.pan_active = false;
        if (option<CTRL_LONG_PIPE>(app.ui.controls) == LongPipeMode::Edit) in.turn_origin_x = 0;
        break;
    case MessageKind::Destroy: app.backend->post_quit(0); break;
    case MessageKind::MouseWheel: mouse_wheel(app, message); break;
    case MessageKind::Resize: relayout_screen(app, message.x, message.y); break;
    case MessageKind::MouseLeave:
    case MessageKind::Quit: break;
    }
    run_pending_command(app);
}
