// The side panels of the window: the control panel with its scroll bar, the object
// statistics and the status line, and the window layout they are presented in.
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
#pragma once

#include <cstdint>
#include <string>

#include "mesh/mesh_object.h"
#include "panel/control_table.h"
#include "panel/panel_bitmaps.h"
#include "shell/screen_geometry.h"

struct App;

constexpr int TOP_STRIP_HEIGHT = 30;
constexpr int VIEW_X = 0, VIEW_Y = 30;
constexpr int PANEL_WINDOW_ROWS = 250;  // rows of the panel bitmap visible at once
constexpr int MAX_PANEL_ROW_OFFSET = PANEL_HEIGHT - PANEL_WINDOW_ROWS;  // 200
constexpr int STATS_Y = 252;
constexpr int STATUS_X = 5, STATUS_Y = 5;
constexpr int DRAW_MODEL_NAME_X = 10, DRAW_MODEL_NAME_Y = 10;

inline int panel_window_x(const ScreenGeometry& g) { return g.view_width; }
inline int scroll_bar_x(const ScreenGeometry& g) { return g.screen_width - 30; }
inline int stats_x(const ScreenGeometry& g) { return g.view_width; }
inline int placement_editor_x(const ScreenGeometry& g) { return g.view_width; }
inline int placement_editor_y(const ScreenGeometry& g) { return g.screen_height - 500; }

// Redraws the panel bitmap and the scroll bar from the control table: both cleared to
// black, then per control its green frame, its 10-character label at (x1 + 3, y1) and,
// for a control with option strings, the current option at (x1 + 93, y1); the scroll
// thumb follows row_offset (clamped to 0 .. 250). Drawing only, nothing is presented.
void draw_panel_bitmaps(const ControlTable& controls, int row_offset, uint32_t* panel,
                        uint32_t* scroll_bar);

// Redraws the statistics bitmap (400 x 140): the edge, face and vertex counts, the
// collided-edge count while "Ma Coll Ed" is on and the chunk count while "Srch Chunk" is
// on, each only once its pass has left its result in the object (collided_edge_bits,
// chunk_ids). Drawing only.
void draw_statistics_bitmap(const MeshObject& object, const ControlTable& controls,
                            uint32_t* stats);

// draw_panel_bitmaps with the current panel row offset, then presents the scroll bar at
// (screen_width - 30, 0) and the panel window.
void draw_panel(App& app);

// Copies 250 rows of the panel bitmap, from the panel row offset on, to (view_width, 0).
// The offset is clamped to 0 .. 200 so that the copy stays inside the 450-row bitmap.
void present_panel_window(App& app);

// draw_statistics_bitmap, then presents it at (view_width, 252), 400 x 140.
void draw_statistics(App& app);

// The statistics as text, one newline-terminated line each: "Unique edges: N",
// "Faces: N", "Vertices: N", and while shown (as in the bitmap) "Collided edges: N" and
// "Separate chunks count: N".
std::string statistics_text(const App& app);

// Shows one line on the status line at once: clears the status bitmap, draws the text at
// (5, 5), presents the bitmap at (5, 5), reports the text to the backend and shows the
// client image. Text beyond what fits in the 500-pixel bitmap is cut off.
void show_status(App& app, const char* text);

// Blackens the top strip (0, 0)-(view_width, 30): ends a status line; the next frame
// writes the draw-model name again.
void clear_top_strip(App& app);
