// The window procedure: keys and panel clicks step controls (and so choose the pending
// command); the mouse buttons and moves go to the drags (panel/drags.h). After every
// message the pending command runs.
#include "panel/window_procedure.h"

#include <algorithm>
#include <cstdlib>

#include "panel/commands/command_table.h"
#include "panel/commands/run_pending_command.h"
#include "panel/commands/undo_commands.h"
#include "panel/drags.h"
#include "panel/panel_display.h"
#include "panel/relayout_screen.h"
#include "panel/screen_layout.h"
#include "panel/app.h"

namespace {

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
        if (scroll_bar_held(in)) return;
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
        press_drags(app, DragButton::Left, pointer_at(message.x, message.y));
        break;
    case MessageKind::LButtonUp:
        release_drags(app, DragButton::Left, pointer_at(message.x, message.y));
        break;
    case MessageKind::MouseMove: move_drags(app, pointer_at(message.x, message.y)); break;
    case MessageKind::RButtonDown:
        press_drags(app, DragButton::Right, pointer_at(message.x, message.y));
        break;
    case MessageKind::RButtonUp:
        release_drags(app, DragButton::Right, pointer_at(message.x, message.y));
        break;
    // The close button asks what Esc asks: the same command runs.
    case MessageKind::Close: app.ui.input.pending_command = CMD_QUIT; break;
    case MessageKind::Destroy: app.backend->post_quit(0); break;
    case MessageKind::MouseWheel: mouse_wheel(app, message); break;
    case MessageKind::Resize: relayout_screen(app, message.x, message.y); break;
    case MessageKind::MouseLeave:
    case MessageKind::Quit: break;
    }
    run_pending_command(app);
}
