/*
 * Derives the view rectangle, its centre and the drag limits from the screen size: a 1921 x 1080
 * screen becomes 1920 x 1080 with a 1488 x 980 view.
 */
#include "render/screen_geometry.h"

ScreenGeometry make_screen_geometry(int screen_width, int screen_height) {
    ScreenGeometry g;
    g.screen_width = screen_width & ~1;
    g.screen_height = screen_height & ~1;
    g.view_width = (g.screen_width - 430) & ~3;
    g.view_height = g.screen_height - 100;
    g.view_centre[0] = g.view_width / 2;
    g.view_centre[1] = g.view_height / 2;
    g.drag_limits[0] = 6;
    g.drag_limits[1] = 6;
    g.drag_limits[2] = static_cast<int16_t>(g.view_width - 6);
    g.drag_limits[3] = static_cast<int16_t>(g.view_height - 6);
    return g;
}
