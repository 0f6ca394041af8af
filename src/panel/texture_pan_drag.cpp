/*
 * Accepts any press it is offered, then scrolls by the step since the previous move, once
 * ensure_maps has seen to the texture map.
 */
#include "panel/texture_pan_drag.h"

#include "maps/map_generators.h"
#include "panel/scroll_texture.h"
#include "panel/app.h"

bool pick_texture_pan(App&, const Pointer&, Drag&) { return true; }

bool move_texture_pan(App& app, Drag& drag, const Pointer& p) {
    const MouseDelta d = mouse_delta(drag.current, p.packed);
    drag.current = p.packed;
    ensure_maps(*app.view.maps, MAP_TEXTURE);
    scroll_texture(app.view.maps->texture_map, d.dx, d.dy);
    return false;
}
