// The program's heartbeat: start-up, one turn of the frame loop, shutdown. Everything
// runs on this (the window) thread; workers exist only inside a fan-out.
#include "shell/frame_loop.h"

#include <cstring>
#include <new>

#include "maps/map_generators.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "panel/commands/load_object_file.h"
#include "panel/commands/long_pipe_editor.h"
#include "panel/commands/mesh_report_command.h"
#include "panel/editors/control_point_drag.h"
#include "panel/editors/edit_selection.h"
#include "panel/editors/point_drag.h"
#include "panel/panel_display.h"
#include "panel/unsaved_changes.h"
#include "panel/tooltip.h"
#include "panel/window_title.h"
#include "panel/window_procedure.h"
#include "platform/draw_text.h"
#include "render/draw_models.h"
#include "render/render_frame.h"
#include "services/worker_group.h"
#include "shell/render_settings_from_controls.h"

namespace {

constexpr int NAME_CHARS = 36;

void connect_feedback(App& app) {
    app.ui.feedback.show_status = [&app](const char* text) { show_status(app, text); };
    app.ui.feedback.clear_status = [&app]() { clear_top_strip(app); };
    app.ui.feedback.message = [&app](const char* text) { app.backend->message_box(text); };
    app.backend->stats_provider = [&app]() { return statistics_text(app); };
    app.backend->report_provider = [&app]() { return mesh_report_text(app); };
    app.ui.progress.window_thread = std::this_thread::get_id();
    app.ui.progress.show = [&app](uint64_t done, uint64_t total) { show_progress(app, done, total); };
    app.ui.feedback.progress = &app.ui.progress;
}

// The draw-model name at (10, 10), black on an opaque white background; all 36
// characters are written so a shorter name leaves nothing of a longer one. Copied into
// the client image without marking it (see present_turn).
void copy_draw_model_name(App& app) {
    constexpr int w = NAME_CHARS * 8, h = 16;
    uint32_t pixels[w * h];
    char text[NAME_CHARS + 1];
    std::memcpy(text, draw_model_name(app.ui.controls.value(CTRL_DR_MODEL)), NAME_CHARS);
    text[NAME_CHARS] = 0;
    for (uint32_t& p : pixels) p = 0xFFFFFF;
    platform::draw_text_on(0, 0, pixels, w, text, 0x000000, 0xFFFFFF);
    platform::blit(app.backend->client_image(), pixels, w, 0, 0, w, h, 10, 10);
}

FrameContext frame_context(App& app) {
    FrameContext frame{app.doc.object,   app.view.settings, app.view.state, app.view.geometry,
                       app.view.buffers, *app.view.maps,    app.ui.feedback};
    frame.inputs = &app.view.frame_inputs;
    frame.analysis = &app.doc.analysis;
    frame.placement = app.doc.placement;
    if (app.ui.mesh_report.shown && app.ui.mesh_report.current) frame.report = &app.ui.mesh_report.report;
    BezierModel& bezier = app.doc.bezier;
    if (const BezierPatchSet* set = chosen_set(bezier)) {
        frame.control_points = set->control_points.data();
        frame.view_control_points = bezier.view_control_points;
        frame.control_point_count = set->control_point_count;
        frame.patch_indices = set->patch_indices.data();
        frame.patch_count = set->patch_count;
    }
    if (control_point_drag_vector(app, frame.control_drag[0], frame.control_drag[1])) {
        frame.control_point_dragging = true;
        frame.selected_control_point = bezier.selected_control_point;
    }
    fill_frame_edit_drag(app, frame);
    return frame;
}

// The turn's copies into the client image, on the pool: the view's rows in shares of
// whole rows, and in one more share, taken first, the statistics, the panel window, the
// scroll bar and the model name, in that order. The view and those
// four lie in different parts of the image, so it gets the same bytes as from the copies
// one after the other; the window thread marks it for showing once they are done.
void present_turn(App& app) {
    platform::Backend& backend = *app.backend;
    const ScreenGeometry& g = app.view.geometry;
    // More view shares than workers, so the panel's share does not leave one worker with
    // a whole view share still to copy at the end.
    const int view_shares = 2 * worker_count();
    run_worker_group(view_shares + 1, [&](int share) {
        if (share == 0) {
            copy_statistics(app);
            copy_panel_window(app);
            platform::blit(backend.client_image(), app.ui.panel->scroll_bar, SCROLL_BAR_WIDTH, 0, 0,
                           SCROLL_BAR_WIDTH, SCROLL_BAR_HEIGHT, scroll_bar_x(g), 0);
            if (!app.ui.status_note_shown) copy_draw_model_name(app);
            return;
        }
        const int k = share - 1;
        const int first = static_cast<int>(int64_t(k) * g.view_height / view_shares);
        const int end = static_cast<int>(int64_t(k + 1) * g.view_height / view_shares);
        platform::blit(backend.client_image(), app.view.buffers.frame, g.view_width, 0, first, g.view_width,
                       end - first, VIEW_X, VIEW_Y + first);
    });
    backend.mark_changed();
}

}  // namespace

bool start_up(App& app, int& exit_code) {
    exit_code = 0;
    platform::Backend& backend = *app.backend;
    int sw = 0, sh = 0;
    backend.screen_size(sw, sh);
    app.view.geometry = make_screen_geometry(sw, sh);
    app.ui.controls = make_control_table();
    // The maps, the panel bitmaps and the window's client image come from the standard
    // library; too little memory for them is the same failure as a missing view buffer.
    bool held = true;
    try {
        app.view.maps = make_maps();
        app.ui.panel = std::make_unique<PanelBitmaps>();
    } catch (const std::bad_alloc&) {
        held = false;
    }
    if (held)
        app.view.buffers = allocate_pixel_buffers(app.view.geometry.view_width, app.view.geometry.view_height,
                                                  app.view.maps->fur_layers);
    try {
        if (held && !backend.create_window(app.title, client_width(app.view.geometry),
                                           client_height(app.view.geometry))) {
            exit_code = 1;
            return false;
        }
    } catch (const std::bad_alloc&) {
        held = false;
    }
    // Every frame writes these buffers; without them the program can't run at all.
    if (!held || !pixel_buffers_complete(app.view.buffers) || !app.view.maps->fur_layers) {
        backend.message_box("Memory fail.");
        exit_code = 1;
        return false;
    }
    connect_feedback(app);
    make_bezier_patch_sets(app.doc.bezier.sets);
    app.view.state = make_view_state(app.view.geometry);
    set_pipe_segments_from_control(app);

    std::string load_note;
    if (!load_first_object(app, load_note)) return false;
    build_object_from_file(app);
    prepare_object(app.doc.object, app.ui.controls.value(CTRL_TEX_MAPP), false, app.ui.feedback);
    show_load_note(app, load_note);
    mark_object_saved(app, app.ui.object_dialog_path);
    refresh_window_title(app);
    // The maps are made when a frame or a command first reads them.
    start_maps_lazily(*app.view.maps);
    std::memset(app.ui.panel->panel, 0, sizeof(app.ui.panel->panel));
    draw_panel(app);
    return true;
}

bool run_turn(App& app, int& exit_code) {
    platform::Backend& backend = *app.backend;
    const ScreenGeometry& g = app.view.geometry;

    app.view.settings = render_settings_from_controls(app.ui.controls);
    if (pipe_editor_active(app.ui.controls)) {
        // The editor draws the curve in place of the object; the statistics then show the
        // curve's counts, as `stats` prints them.
        pipe_editor_frame(app);
    } else {
        ensure_maps(*app.view.maps, maps_read_by_model(app.view.settings.draw_model));
        FrameContext frame = frame_context(app);
        render_frame(frame);
    }
    // The markers of the frame just drawn, so the dragged one follows the mouse.
    if (is_on(app.ui.controls, CTRL_EDIT_MESH))
        draw_edit_markers(app.doc.object, option<CTRL_EDIT_MESH>(app.ui.controls), app.view.buffers.frame,
                          app.view.buffers.item, g.view_width, g.view_height);
    advance_rotation(app.view.state, app.view.settings);

    erase_tooltip(app);
    present_turn(app);
    draw_tooltip(app, platform::monotonic_seconds());
    backend.show();

    if (!is_on(app.ui.controls, CTRL_EDIT_MESH) && option<CTRL_SPEED>(app.ui.controls) == Speed::Idle)
        backend.sleep_ms(3);

    if (backend.peek_message()) {
        platform::Message message = backend.get_message();
        if (message.kind == platform::MessageKind::Quit) {
            exit_code = message.code;
            return false;
        }
        // A command whose standard-library work memory can't be obtained stops where it
        // is, as a missing block does, and the program goes on.
        try {
            track_tooltip(app, message, platform::monotonic_seconds());
            window_procedure(app, message);
            // The title's unsaved mark hashes the geometry only after a noted change.
            refresh_window_title(app);
            // A move changes the object only while a Bezier control point is dragged, and
            // that drag ends with a button release: the report is brought up to date then,
            // not at every move.
            if (message.kind != platform::MessageKind::MouseMove &&
                message.kind != platform::MessageKind::Paint)
                follow_mesh_report(app);
        } catch (const std::bad_alloc&) {
            app.ui.feedback.message_box("Memory fail.");
        }
    }
    return true;
}

void shut_down(App& app) {
    release_object_arrays(app.doc.object, false);
    app.backend->destroy_window();
}
