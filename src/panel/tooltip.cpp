/*
 * Keeps one tooltip state in app.ui.tooltip. track_tooltip notes which control the pointer is on
 * and since when; draw_tooltip waits for the delay, draws the box and records its rectangle, which
 * erase_tooltip blackens in a later turn. Each turn must erase first, then make its copies, then
 * draw.
 */
#include "panel/tooltip.h"

#include <algorithm>
#include <string>
#include <vector>

#include "panel/control_descriptions.h"
#include "panel/drags.h"
#include "panel/panel_display.h"
#include "platform/draw_text.h"
#include "panel/app.h"

namespace {

constexpr int PAD = 4;                    // around the text, inside the frame
constexpr int BOX_HEIGHT = 16 + 2 * PAD;  // one line of the 8 x 16 font
constexpr int GAP = 2;                    // between the control and the box

uint16_t control_under(App& app, int x, int y) {
    const ScreenGeometry& g = app.view.geometry;
    // The scroll bar lies within the panel region's columns, so it is excluded separately.
    if (y < 0 || y >= PANEL_WINDOW_ROWS || !in_panel(g, x, y, PANEL_PRESS_MAX_Y) || in_scroll_bar(g, x, y))
        return 0;
    const LayoutPoint p = client_to_panel(g, x, y, panel_row_offset(app.ui.input));
    const ControlRecord* c = hit_test_controls(app.ui.controls, p.x, p.y);
    return c ? c->id : 0;
}

}  // namespace

void track_tooltip(App& app, const platform::Message& m, double now) {
    if (!app.backend->interactive()) return;
    PanelTooltip& t = app.ui.tooltip;
    using platform::MessageKind;
    if (m.kind == MessageKind::MouseMove && !left_button_drags(app.ui.input)) {
        const uint16_t under = control_under(app, m.x, m.y);
        // Moves within the same control leave the start time alone, so the delay isn't restarted
        // by small movements.
        if (under != t.control) {
            t.control = under;
            t.since = now;
        }
    } else if (m.kind != MessageKind::Paint) {
        // Moves during a left-button drag end up here too; a repaint doesn't, so it leaves the
        // tooltip standing.
        t.control = 0;
    }
}

void erase_tooltip(App& app) {
    PanelTooltip& t = app.ui.tooltip;
    if (t.w == 0) return;
    app.backend->fill_rect(t.x, t.y, t.w, t.h, 0);
    // Zero width marks the box as gone, so a second erase does nothing.
    t.w = 0;
}

void draw_tooltip(App& app, double now) {
    PanelTooltip& t = app.ui.tooltip;
    if (t.control == 0 || now - t.since < TOOLTIP_DELAY_SECONDS || !app.backend->interactive()) return;
    const ControlId id = static_cast<ControlId>(t.control);
    const std::string text = control_tooltip(app.ui.controls, id);
    platform::ClientImage& image = app.backend->client_image();
    // Twenty characters need 20 * 8 + 8 = 168 pixels; in a narrower image the box shrinks and the
    // text is cut to match.
    const int w = std::min(int(text.size()) * 8 + 2 * PAD, image.width);
    const int chars = (w - 2 * PAD) / 8;

    // The control in client coordinates.
    const ScreenGeometry& g = app.view.geometry;
    const ControlRecord& c = app.ui.controls[id];
    const int row = panel_row_offset(app.ui.input);
    // Reverses client_to_panel: on a screen 1024 wide, x1 = 5 lies at client x = 599.
    const int left = c.x1 + g.screen_width - PANEL_AREA_WIDTH;
    int y = c.y2 - row + GAP;
    if (y + BOX_HEIGHT > image.height) y = c.y1 - row - GAP - BOX_HEIGHT;
    const int x = std::clamp(left, 0, std::max(0, image.width - w));
    y = std::clamp(y, 0, std::max(0, image.height - BOX_HEIGHT));

    std::vector<uint32_t> box(size_t(w) * BOX_HEIGHT, TOOLTIP_PAPER);
    for (int i = 0; i < w; ++i) box[i] = box[size_t(BOX_HEIGHT - 1) * w + i] = TOOLTIP_FRAME;
    for (int j = 0; j < BOX_HEIGHT; ++j) box[size_t(j) * w] = box[size_t(j) * w + w - 1] = TOOLTIP_FRAME;
    platform::draw_text_on(PAD, PAD, box.data(), w, text.substr(0, size_t(chars)).c_str(), TOOLTIP_INK,
                           TOOLTIP_PAPER);
    platform::blit(image, box.data(), w, 0, 0, w, BOX_HEIGHT, x, y);
    t.x = x;
    t.y = y;
    t.w = w;
    t.h = BOX_HEIGHT;
    app.backend->mark_changed();
}
