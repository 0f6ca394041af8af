#include "panel/window_procedure.h"

#include "panel/panel_display.h"

void window_procedure(App& app, const platform::Message& message) {
    using platform::MessageKind;
    const ScreenGeometry& g = app.geometry;
    switch (message.kind) {
        case MessageKind::KeyDown:
            if (message.key == platform::VK_ESCAPE) app.backend->post_quit(0);
            break;
        case MessageKind::Paint:
            draw_panel(app);
            app.backend->present(app.buffers.frame, g.view_width, 0, 0, g.view_width, g.view_height, 0, 30);
            draw_statistics(app);
            break;
        case MessageKind::Destroy:
            app.backend->post_quit(0);
            break;
        default:
            break;
    }
    run_pending_command(app);
}

void run_pending_command(App& app) { app.input.pending_command = 0; }
