// The control panel, the statistics and the status line: drawn into their bitmaps with
// the panel drawing routines and presented at their places in the window.
#include "panel/panel_display.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "objfiles/format_number.h"
#include "panel/commands/mesh_report_command.h"
#include "platform/draw_text.h"
#include "render/line_drawing.h"
#include "render/palette.h"
#include "panel/app.h"

namespace {

constexpr int LABEL_DX = 3;    // label at x1 + 3
constexpr int OPTION_DX = 93;  // option text at x1 + 93, 10 pixels past the 80-pixel label

// One statistics entry: its caption and, 17 rows lower, its count.
void draw_count(uint32_t* stats, int x, int caption_y, int value_y, const char* caption, uint32_t count) {
    char digits[12];
    platform::draw_text(x, caption_y, stats, STATS_WIDTH, caption);
    format_uint(count, digits);
    platform::draw_text(x, value_y, stats, STATS_WIDTH, digits);
}

// "Ma Coll Ed" and "Srch Chunk" read "on  " at value 1. A line is shown only for a
// result its pass has left: a count nobody computed is never shown.
bool collided_edges_shown(const AnalysisResults& results, const ControlTable& controls) {
    // The bit pointer, not the count, tells whether the pass has run, so a finished pass that
    // found nothing still shows its 0.
    return is_on(controls, CTRL_MA_COLL_ED) && results.collided_edge_bits != nullptr;
}
bool chunks_shown(const AnalysisResults& results, const ControlTable& controls) {
    return is_on(controls, CTRL_SRCH_CHUNK) && results.chunk_ids != nullptr;
}

}  // namespace

void draw_panel_bitmaps(const ControlTable& controls, int row_offset, uint32_t* panel, uint32_t* scroll_bar) {
    // Both bitmaps are wiped first, since an option text or thumb position from the last drawing
    // would otherwise stay beside the new one.
    std::fill(panel, panel + PANEL_WIDTH * PANEL_HEIGHT, 0u);
    std::fill(scroll_bar, scroll_bar + SCROLL_BAR_WIDTH * SCROLL_BAR_HEIGHT, 0u);

    for (const ControlRecord& c : controls.records) {
        draw_rectangle(c.x1, c.y1, c.x2, c.y2, PALETTE_GREEN, panel, PANEL_WIDTH, PANEL_WIDTH, PANEL_HEIGHT);
        platform::draw_text(c.x1 + LABEL_DX, c.y1, panel, PANEL_WIDTH, c.label);
        if (const char* option = current_option_text(c)) {
            platform::draw_text(c.x1 + OPTION_DX, c.y1, panel, PANEL_WIDTH, option);
        }
    }

    // The thumb is 20 rows high and moves one row per panel row: offset 0 gives rows 5 to 25,
    // offset 200 gives 205 to 225. Its top stops at 225 and its bottom at 245, so from offset 220
    // on it rests there, inside the 250-row bar.
    const int t = std::clamp(row_offset, 0, 250);
    draw_rectangle(5, std::min(5 + t, 225), 15, std::min(25 + t, 245), PALETTE_GREEN, scroll_bar,
                   SCROLL_BAR_WIDTH, SCROLL_BAR_WIDTH, SCROLL_BAR_HEIGHT);
}

void draw_statistics_bitmap(const MeshObject& object, const AnalysisResults& results,
                            const ControlTable& controls, uint32_t* stats) {
    std::fill(stats, stats + STATS_WIDTH * STATS_HEIGHT, 0u);
    draw_count(stats, 5, 2, 19, "Unique edges:", object.edge_count);
    draw_count(stats, 5, 36, 53, "Faces:", object.face_count);
    draw_count(stats, 5, 70, 87, "Vertices:", object.vertex_count);
    if (collided_edges_shown(results, controls)) {
        draw_count(stats, 5, 104, 121, "Collided edges:", results.collided_edge_count);
    }
    if (chunks_shown(results, controls)) {
        draw_count(stats, 200, 0, 18, "Separate chunks count:", results.chunk_count);
    }
}

void copy_panel_window(App& app) {
    // The drag keeps the offset in 1 .. 200; the clamp keeps any other value from reading
    // past the last of the 450 rows.
    const int row = std::clamp(panel_row_offset(app.ui.input), 0, MAX_PANEL_ROW_OFFSET);
    // Only the source row changes with scrolling; the target stays at the top of the panel column.
    // At offset 200 the copy reads rows 200 to 449, the last ones of the bitmap.
    platform::blit(app.backend->client_image(), app.ui.panel->panel, PANEL_WIDTH, 0, row, PANEL_WIDTH,
                   PANEL_WINDOW_ROWS, panel_window_x(app.view.geometry), 0);
}

void present_panel_window(App& app) {
    copy_panel_window(app);
    app.backend->mark_changed();
}

void draw_panel(App& app) {
    // The bitmaps must be drawn before either is presented. The offset goes in unclamped, as
    // draw_panel_bitmaps and copy_panel_window each clamp it to their own range.
    draw_panel_bitmaps(app.ui.controls, panel_row_offset(app.ui.input), app.ui.panel->panel,
                       app.ui.panel->scroll_bar);
    app.backend->present(app.ui.panel->scroll_bar, SCROLL_BAR_WIDTH, 0, 0, SCROLL_BAR_WIDTH,
                         SCROLL_BAR_HEIGHT, scroll_bar_x(app.view.geometry), 0);
    present_panel_window(app);
}

void copy_statistics(App& app) {
    // The mesh report takes the same place, so when it has been copied the statistics bitmap is
    // neither redrawn nor copied over it.
    if (copy_mesh_report(app)) return;
    // A local MeshObject receives the pipe editor's counts, so that app.doc.object keeps its own.
    MeshObject shown = app.doc.object;
    show_pipe_editor_counts(app, shown);
    draw_statistics_bitmap(shown, app.doc.analysis, app.ui.controls, app.ui.panel->stats);
    platform::blit(app.backend->client_image(), app.ui.panel->stats, STATS_WIDTH, 0, 0, STATS_WIDTH,
                   STATS_HEIGHT, stats_x(app.view.geometry), STATS_Y);
}

void draw_statistics(App& app) {
    copy_statistics(app);
    app.backend->mark_changed();
}

std::string statistics_text(const App& app) {
    // The same adjusted counts and the same two conditions as in the bitmap keep both outputs in
    // step. The mesh report plays no part here: the counts are returned even while it covers them
    // in the window.
    MeshObject o = app.doc.object;
    show_pipe_editor_counts(app, o);
    std::string text = "Unique edges: " + std::to_string(o.edge_count) + "\n" +
                       "Faces: " + std::to_string(o.face_count) + "\n" +
                       "Vertices: " + std::to_string(o.vertex_count) + "\n";
    const AnalysisResults& r = app.doc.analysis;
    if (collided_edges_shown(r, app.ui.controls)) {
        text += "Collided edges: " + std::to_string(r.collided_edge_count) + "\n";
    }
    if (chunks_shown(r, app.ui.controls)) {
        text += "Separate chunks count: " + std::to_string(r.chunk_count) + "\n";
    }
    return text;
}

void show_status(App& app, const char* text) {
    // Cut the text where the 500-pixel bitmap ends instead of writing past it.
    constexpr size_t MAX_CHARS = STATUS_LINE_CHARS;
    // Characters are 8 pixels wide and start at x = 5, so (500 - 5) / 8 gives 61 whole ones,
    // ending at pixel 493. Changing the bitmap's width without STATUS_LINE_CHARS stops the build
    // here.
    static_assert(STATUS_LINE_CHARS == (STATUS_WIDTH - 5) / 8, "the status bitmap's width");
    char line[MAX_CHARS + 1];
    // The text must be a terminated string and not null. Up to 61 characters are copied, and the
    // array's extra place holds the terminator that memcpy may not have brought along.
    const size_t n = std::min(std::strlen(text), MAX_CHARS);
    std::memcpy(line, text, n);
    line[n] = '\0';

    uint32_t* status = app.ui.panel->status;
    std::fill(status, status + STATUS_WIDTH * STATUS_HEIGHT, 0u);
    platform::draw_text(5, 5, status, STATUS_WIDTH, line);
    app.backend->present(status, STATUS_WIDTH, 0, 0, STATUS_WIDTH, STATUS_HEIGHT, STATUS_X, STATUS_Y);
    // The backend is told the full text; only the drawn line is cut.
    app.backend->status_shown(text);
    app.backend->show();
}

void show_progress(App& app, uint64_t done, uint64_t total) {
    // A zero total would divide by zero below, and without panel bitmaps there is nowhere to draw.
    // Such a call also leaves the cancel request unread.
    if (total == 0 || !app.ui.panel) return;
    if (done > total) done = total;
    // Capping done first keeps the percentage within 0 to 100. The division rounds down, so 1 of 3
    // shows 33 and 100 appears only when done reaches total.
    const int percent = int(done * 100 / total);
    // The bar runs from x = 93 to x = 455. Left of it ten name characters end at 85, one character
    // short of the frame; right of it four characters of percentage run from 460 to 492, within
    // the 500 pixels.
    constexpr int BAR_X0 = 5 + 8 * 11, BAR_X1 = STATUS_WIDTH - 8 * 5 - 5, BAR_Y0 = 6, BAR_Y1 = 24;
    uint32_t* status = app.ui.panel->status;
    std::fill(status, status + STATUS_WIDTH * STATUS_HEIGHT, 0u);
    // The eleventh char stays zero, which ends the name even when strncpy fills all ten places
    // without writing a terminator.
    char name[11] = {};
    std::strncpy(name, app.ui.progress_name.c_str(), 10);
    platform::draw_text(5, 7, status, STATUS_WIDTH, name);
    draw_rectangle(BAR_X0, BAR_Y0, BAR_X1, BAR_Y1, PALETTE_GREEN, status, STATUS_WIDTH, STATUS_WIDTH,
                   STATUS_HEIGHT);
    // The inside is 455 - 93 - 4 = 358 columns wide, so half done fills 179 and a finished pass
    // fills columns 95 to 452, clear of the frame. The product is taken in 64 bits before
    // dividing, which keeps large counts from overflowing an int.
    const int filled = int(uint64_t(BAR_X1 - BAR_X0 - 4) * done / total);
    for (int y = BAR_Y0 + 2; y <= BAR_Y1 - 2; ++y)
        std::fill(status + y * STATUS_WIDTH + BAR_X0 + 2, status + y * STATUS_WIDTH + BAR_X0 + 2 + filled,
                  PALETTE_GREEN);
    char text[8];
    std::snprintf(text, sizeof text, "%3d%%", percent);
    platform::draw_text(BAR_X1 + 5, 7, status, STATUS_WIDTH, text);
    app.backend->present(status, STATUS_WIDTH, 0, 0, STATUS_WIDTH, STATUS_HEIGHT, STATUS_X, STATUS_Y);
    // The bar is redrawn on every call, but the backend hears of progress only when the whole
    // percentage has changed.
    if (percent != app.ui.progress_percent_shown) {
        app.ui.progress_percent_shown = percent;
        app.backend->progress_shown(app.ui.progress_name.c_str(), percent);
    }
    app.backend->show();
    // The flag is only ever set here, never cleared, so a request seen once survives the later
    // calls of the same pass.
    if (app.backend->take_cancel_request()) app.ui.progress.cancel = true;
}

void clear_top_strip(App& app) {
    app.backend->fill_rect(0, 0, app.view.geometry.view_width, TOP_STRIP_HEIGHT, 0);
}
