/*
 * Finds a corner handle by testing a bit of the handle map at the pressed pixel, then moves that
 * corner by writing the mouse position into the view state. The two picks differ only in the bit
 * they test, while the move tells the corners apart by the drag's kind.
 */
#include "panel/editors/triangulation_area_drag.h"

#include <algorithm>

#include "panel/screen_layout.h"
#include "render/overlays.h"
#include "panel/app.h"

namespace {

bool pick_corner(App& app, const Pointer& p, int bit) {
    const ScreenGeometry& g = app.view.geometry;
    if (!is_on(app.ui.controls, CTRL_SET_T_AREA) || !in_view(g, p.x, p.y)) return false;
    const LayoutPoint v = client_to_view(p.x, p.y);
    // Pixels count row by row, two bits each: in a view 800 wide, (10, 2) is pixel 1610, whose
    // bits start at 3220.
    const uint64_t k = static_cast<uint64_t>(v.y) * g.view_width + v.x;
    return handle_map_bit(app.view.buffers.handle_map, 2 * k + bit);
}

}  // namespace

bool pick_upper_corner(App& app, const Pointer& p, Drag&) {
    return pick_corner(app, p, HANDLE_BIT_SECOND_CORNER);
}

bool pick_lower_corner(App& app, const Pointer& p, Drag&) {
    return pick_corner(app, p, HANDLE_BIT_FIRST_CORNER);
}

bool move_corner(App& app, Drag& drag, const Pointer& p) {
    drag.current = p.packed;
    const int16_t* lim = app.view.geometry.drag_limits;
    const LayoutPoint v = client_to_view(p.x, p.y);
    float* area = app.view.state.triangulation_area;
    // The array holds x1, y1, x2, y2, so the upper corner starts at index 2.
    const int at = drag.kind == DragKind::UpperCorner ? 2 : 0;
    area[at] = float(std::clamp<int>(v.x, lim[0], lim[2]));
    area[at + 1] = float(std::clamp<int>(v.y, lim[1], lim[3]));
    return false;
}
