// Where things sit in the client area, and the one place that converts mouse positions
// between client, view and panel coordinates.
//
// Window layout, in client pixels (x to the right, y down; W = view_width,
// H = view_height of ScreenGeometry):
//   top strip      (0, 0)                    W x 30      draw-model name, status line
//   main view      (0, 30)                   W x H       FrameBuffer
//   control panel  (W, 0)                    400 x 250   rows R .. R + 249 of the panel
//   scroll bar     (screen_width - 30, 0)    20 x 250
//   statistics     (W, 252)                  400 x 140
//   placement      (W, screen_height - 500)  400 x 400   shown only on demand
//   status line    (5, 5)                    500 x 30    shown only by long operations
//
// The mouse tests use the client image's right part from screen_width - 430 on for the
// panel (the view is W <= screen_width - 430 wide), and the view shifted one column right
// of where it is shown: view position (x - 1, y - 30). The editors' drags read the view
// at (x, y - 30). Both are kept as the program has always had them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/screen_geometry.h"

constexpr int TOP_STRIP_HEIGHT = 30;
constexpr int VIEW_X = 0, VIEW_Y = 30;
constexpr int PANEL_AREA_WIDTH = 430;     // columns right of the view: panel and scroll bar
constexpr int PANEL_PRESS_MAX_Y = 250;    // a press at y <= 250 may hit a control
constexpr int PANEL_RELEASE_MAX_Y = 450;  // a release at y <= 450 may
constexpr int STATS_Y = 252;
constexpr int STATUS_X = 5, STATUS_Y = 5;
constexpr int DRAW_MODEL_NAME_X = 10, DRAW_MODEL_NAME_Y = 10;

inline int panel_window_x(const ScreenGeometry& g) { return g.view_width; }
inline int scroll_bar_x(const ScreenGeometry& g) { return g.screen_width - 30; }
inline int stats_x(const ScreenGeometry& g) { return g.view_width; }
inline int placement_editor_x(const ScreenGeometry& g) { return g.view_width; }
inline int placement_editor_y(const ScreenGeometry& g) { return g.screen_height - 500; }

struct LayoutPoint {
    int x, y;
};

// ---- View -------------------------------------------------------------------------------

// A press in the view: 1 <= x < W + 1 and 30 <= y < H + 30.
inline bool in_view(const ScreenGeometry& g, int x, int y) {
    return x >= 1 && x < g.view_width + 1 && y >= VIEW_Y && y < g.view_height + VIEW_Y;
}
// The view position of a client position, and back.
inline LayoutPoint client_to_view(int x, int y) { return {x - 1, y - VIEW_Y}; }
inline LayoutPoint view_to_client(int x, int y) { return {x + 1, y + VIEW_Y}; }
// The view position the editors' presses and drags read.
inline LayoutPoint client_to_edit_view(int x, int y) { return {x, y - VIEW_Y}; }
// The pixel of the view's buffers an editor's press picks: edit-view position (x, y - 30)
// with 1 <= x < W (the press lies in the view and reads no pixel of the next row) and
// 0 <= y - 30 < H, as its index (y - 30) W + x.
inline bool edit_view_pixel(const ScreenGeometry& g, int x, int y, size_t& index) {
    if (x < 1 || x >= g.view_width || y < VIEW_Y || y >= g.view_height + VIEW_Y) return false;
    const LayoutPoint v = client_to_edit_view(x, y);
    index = size_t(v.y) * size_t(g.view_width) + size_t(v.x);
    return true;
}

// ---- Panel and scroll bar ------------------------------------------------------------------

// The columns from screen_width - 430 on, right of the view: the panel, its scroll bar,
// the statistics and the placement editor.
inline bool in_panel_column(const ScreenGeometry& g, int x) {
    return x - g.screen_width >= -PANEL_AREA_WIDTH;
}
// The panel region: x - screen_width >= -430 and y <= max_y (PANEL_PRESS_MAX_Y for a
// press, PANEL_RELEASE_MAX_Y for a release).
inline bool in_panel(const ScreenGeometry& g, int x, int y, int max_y) {
    return in_panel_column(g, x) && y <= max_y;
}
// The point of the panel bitmap under a client position, with the panel scrolled down by
// row_offset rows.
inline LayoutPoint client_to_panel(const ScreenGeometry& g, int x, int y, int row_offset) {
    return {x - g.screen_width + PANEL_AREA_WIDTH, y + row_offset};
}
// The scroll bar: 0 <= x - screen_width + 30 < 20 and 0 <= y < 250.
inline bool in_scroll_bar(const ScreenGeometry& g, int x, int y) {
    const int sx = x - scroll_bar_x(g);
    return sx >= 0 && sx < 20 && y >= 0 && y < 250;
}

// ---- Placement editor ---------------------------------------------------------------------

// The editor position of a client position, and whether it lies in the 400 x 400 editor.
inline LayoutPoint client_to_placement(const ScreenGeometry& g, int x, int y) {
    return {x - placement_editor_x(g), y - placement_editor_y(g)};
}
inline bool in_placement_editor(const LayoutPoint& p) {
    return p.x >= 0 && p.x < 400 && p.y >= 0 && p.y < 400;
}
