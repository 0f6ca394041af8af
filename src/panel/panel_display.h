// The side panels of the window: the control panel with its scroll bar, the object
// statistics and the status line; panel/screen_layout.h says where they are presented.
#pragma once

#include <cstdint>
#include <string>

#include "mesh/analysis_results.h"
#include "mesh/mesh_object.h"
#include "panel/control_table.h"
#include "panel/panel_bitmaps.h"
#include "panel/screen_layout.h"
#include "render/screen_geometry.h"

struct App;

constexpr int PANEL_WINDOW_ROWS = 250;  // rows of the panel bitmap visible at once
constexpr int MAX_PANEL_ROW_OFFSET = PANEL_HEIGHT - PANEL_WINDOW_ROWS;  // 200

// Redraws the panel bitmap and the scroll bar from the control table: both cleared to
// black, then per control its green frame, its 10-character label at (x1 + 3, y1) and,
// for a control with option strings, the current option at (x1 + 93, y1); the scroll
// thumb follows row_offset (clamped to 0 .. 250). Drawing only, nothing is presented.
void draw_panel_bitmaps(const ControlTable& controls, int row_offset, uint32_t* panel, uint32_t* scroll_bar);

// Redraws the statistics bitmap (400 x 140): the edge, face and vertex counts, the
// collided-edge count while "Ma Coll Ed" is on and the chunk count while "Srch Chunk" is
// on, each only once its pass has left its result (collided_edge_bits, chunk_ids).
// Drawing only.
void draw_statistics_bitmap(const MeshObject& object, const AnalysisResults& results,
                            const ControlTable& controls, uint32_t* stats);

// draw_panel_bitmaps with the current panel row offset, then presents the scroll bar at
// (screen_width - 30, 0) and the panel window.
void draw_panel(App& app);

// Copies 250 rows of the panel bitmap, from the panel row offset on, to (view_width, 0).
// The offset is clamped to 0 .. 200 so that the copy stays inside the 450-row bitmap.
void present_panel_window(App& app);
// The copy of present_panel_window alone, without marking the client image for showing:
// for a worker share, which must leave the marking to the window thread.
void copy_panel_window(App& app);

// draw_statistics_bitmap, then presents it at (view_width, 252), 400 x 140.
void draw_statistics(App& app);
// draw_statistics without marking the client image for showing (see copy_panel_window).
// While the mesh report is shown, it is copied there instead (copy_mesh_report).
void copy_statistics(App& app);

// The statistics as text, one newline-terminated line each: "Unique edges: N",
// "Faces: N", "Vertices: N", and while shown (as in the bitmap) "Collided edges: N" and
// "Separate chunks count: N".
std::string statistics_text(const App& app);

// Shows one line on the status line at once: clears the status bitmap, draws the text at
// (5, 5), presents the bitmap at (5, 5), reports the text to the backend and shows the
// client image. Text beyond what fits in the 500-pixel bitmap is cut off.
void show_status(App& app, const char* text);
// The progress bar of a long pass on the status line: the command's name
// (app.ui.progress_name), a green bar filled to done / total and the percentage; presented
// and shown at once. Then the input that came meanwhile is taken in, and Esc asks the
// pass to stop (app.ui.progress.cancel).
void show_progress(App& app, uint64_t done, uint64_t total);

// Blackens the top strip (0, 0)-(view_width, 30): ends a status line; the next frame
// writes the draw-model name again.
void clear_top_strip(App& app);
