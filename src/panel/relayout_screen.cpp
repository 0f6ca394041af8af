#include "panel/relayout_screen.h"

#include <algorithm>
#include <cstring>

#include "panel/commands/undo_commands.h"
#include "panel/drags.h"
#include "panel/editors/placement_drag.h"
#include "panel/panel_display.h"
#include "panel/app.h"

namespace {

constexpr int MIN_SCREEN_WIDTH = 640, MIN_SCREEN_HEIGHT = 512;

// Every drag holds client or view positions of the old layout.
void end_drags(App& app) {
    end_all_drags(app);
    end_undo_step(app);
}

}  // namespace

void screen_for_window(int width, int height, int& screen_width, int& screen_height) {
    screen_width = std::max(width, MIN_SCREEN_WIDTH) & ~1;
    screen_height = std::max(height - TOP_STRIP_HEIGHT, MIN_SCREEN_HEIGHT) & ~1;
}

void relayout_screen(App& app, int width, int height) {
    int sw = 0, sh = 0;
    screen_for_window(width, height, sw, sh);
    View& view = app.view;
    if (sw == view.geometry.screen_width && sh == view.geometry.screen_height) return;
    const ScreenGeometry g = make_screen_geometry(sw, sh);
    PixelBuffers buffers = allocate_view_buffers(g.view_width, g.view_height);
    buffers.curve_points = view.buffers.curve_points;
    if (!pixel_buffers_complete(buffers) ||
        !app.backend->resize_client_image(client_width(g), client_height(g))) {
        buffers.curve_points = nullptr;
        release_view_buffers(buffers);
        app.ui.feedback.message_box("Memory fail.");
        return;
    }
    end_drags(app);
    // An area that was the whole view stays the whole view.
    float* area = view.state.triangulation_area;
    const ViewState old_start = make_view_state(view.geometry), new_start = make_view_state(g);
    const bool whole_view = std::equal(area, area + 4, old_start.triangulation_area);
    PixelBuffers old = view.buffers;
    old.curve_points = nullptr;
    release_view_buffers(old);
    view.buffers = buffers;
    view.geometry = g;
    // Sized for the old view's bands until the next frame sizes them.
    view.frame_inputs.ready = false;
    view.frame_inputs.sized = false;
    // Another area as far as it lies in the new view.
    const float hi_x = float(g.view_width - 7), hi_y = float(g.view_height - 7);
    for (int i = 0; i < 4; i += 2) {
        area[i] = whole_view ? new_start.triangulation_area[i] : std::clamp(area[i], 7.0f, hi_x);
        area[i + 1] = whole_view ? new_start.triangulation_area[i + 1] : std::clamp(area[i + 1], 7.0f, hi_y);
    }
    draw_panel(app);
    // The placement editor is drawn on demand: again at its new place.
    if (is_on(app.ui.controls, CTRL_NEXTM_EDIT)) show_placement_editor(app);
    app.backend->invalidate();
}
