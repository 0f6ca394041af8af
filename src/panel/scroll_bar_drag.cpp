/*
 * Turns vertical mouse movement into the panel's row offset, held in the upper 16 bits of the
 * packed positions; a running drag lives in the Drag until the release adds it to scroll_total.
 */
#include "panel/scroll_bar_drag.h"

#include "panel/panel_buttons.h"
#include "panel/panel_display.h"
#include "panel/screen_layout.h"
#include "panel/app.h"

bool pick_scroll_bar(App& app, const Pointer& p, Drag&) {
    return in_panel(app.view.geometry, p.x, p.y, PANEL_PRESS_MAX_Y) && !control_under(app, p.x, p.y) &&
           in_scroll_bar(app.view.geometry, p.x, p.y);
}

bool move_scroll_bar(App& app, Drag& drag, const Pointer& p) {
    // The offset the move would give: the whole 32-bit sum, as panel_row_offset.
    const int16_t r = static_cast<int16_t>((p.packed - drag.start + app.ui.input.scroll_total) >> 16);
    if (r > 0 && r <= 200) {
        drag.current = p.packed;
        draw_panel(app);
    }
    return false;
}

void commit_scroll_bar(App& app, Drag& drag, const Pointer&) {
    // drag.current is the last accepted position, so a release outside the range adds no more.
    app.ui.input.scroll_total += drag.current - drag.start;
    drag = Drag{};
    draw_panel(app);
}
