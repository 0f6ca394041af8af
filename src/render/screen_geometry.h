// Screen and view geometry, fixed at start from the screen size.
#pragma once

#include <cstdint>

struct ScreenGeometry {
    int screen_width = 0;                               // screen width with bit 0 cleared
    int screen_height = 0;                              // screen height with bit 0 cleared
    int view_width = 0;                                 // (screen_width - 430) with the two low bits cleared
    int view_height = 0;                                // screen_height - 100
    alignas(16) int32_t view_centre[4] = {0, 0, 0, 0};  // (W / 2, H / 2, 0, 0)
    int16_t drag_limits[4] = {0, 0, 0, 0};              // lower (6, 6), upper (W - 6, H - 6)
};

ScreenGeometry make_screen_geometry(int screen_width, int screen_height);

// Client image: screen_width x (screen_height + 30).
inline int client_width(const ScreenGeometry& g) { return g.screen_width; }
inline int client_height(const ScreenGeometry& g) { return g.screen_height + 30; }
