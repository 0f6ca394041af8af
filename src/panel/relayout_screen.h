// A window of another size: the screen is laid out anew for it, as at start-up for a
// screen of that size. The panel, its scroll bar, the statistics and the placement editor
// keep their pixel sizes at the right; the view takes the rest, with its per-pixel
// buffers made anew (the curve samples stay). Zoom and angles stay; the view centre
// follows the view, and the triangulation area stays the whole view when it was, else it
// is kept inside the new view.
#pragma once

struct App;

// The screen size for a window client area of width x height: the width and the height
// less the 30 rows of the top strip, bit 0 cleared, at least the smallest screen the
// program lays out (640 x 512; a smaller window shows that screen scaled down).
void screen_for_window(int width, int height, int& screen_width, int& screen_height);

// Lays the screen out for a window client area of width x height. Nothing happens when
// the screen size stays; when the new buffers or the client image can't be had, the old
// layout stays (scaled into the window) and "Memory fail." is shown. Drags under way end
// without writing.
void relayout_screen(App& app, int width, int height);
