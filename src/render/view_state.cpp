/*
 * Builds the starting view state and the matrix frames transform by. Zoom starts at half the view
 * height: 490 for a 980-pixel view.
 */
#include "render/view_state.h"

#include "geometry/vector_math.h"

ViewState make_view_state(const ScreenGeometry& g) {
    ViewState v;
    v.zoom = static_cast<float>(g.view_height >> 1);
    v.triangulation_area[0] = 7;
    v.triangulation_area[1] = 7;
    v.triangulation_area[2] = static_cast<float>(g.view_width - 7);
    v.triangulation_area[3] = static_cast<float>(g.view_height - 7);
    normalize_shadow_direction(v);
    return v;
}

void zoomed_view_matrix(const ViewState& view, float out[9]) {
    for (int i = 0; i < 9; ++i) out[i] = view.view_rotation[i] * view.zoom;
}

void normalize_shadow_direction(ViewState& v) {
    float sum = 0;
    for (float c : v.shadow_direction) sum += c * c;
    // The default direction (0.5, 0.5, 1, 0) sums to 1.5, giving s of about 0.816.
    const float s = approx_rsqrt(sum);
    for (float& c : v.shadow_direction) c *= s;
}
