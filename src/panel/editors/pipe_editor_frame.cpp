// The long pipe's curve editor: the curve, its control polygon and the markers that the
// left button drags, drawn in place of the object.
#include <emmintrin.h>

#include <cstddef>

#include "mesh/object_storage.h"
#include "panel/commands/long_pipe_editor.h"
#include "panel/editors/edit_selection.h"
#include "panel/editors/point_drag.h"
#include "raster/round_to_int.h"
#include "render/line_drawing.h"
#include "render/palette.h"
#include "render/render_frame.h"
#include "panel/app.h"

namespace {

// Nearest integer, ties to even; NaN and huge values give INT_MIN, outside every view.
bool inside(int x, int y, int width, int height) { return x >= 0 && x < width && y >= 0 && y < height; }

}  // namespace

// Joins each point to the next, so 2 segments, with 7 points, give 6 lines; view_points must hold
// 3 * segments + 1 entries. Zero segments draw nothing.
void draw_control_polygon(const Float3* view_points, uint32_t segments, uint32_t* frame, int width,
                          int height) {
    for (uint32_t i = 0; i < 3 * segments; ++i) {
        const int x0 = round_to_int32(view_points[i].x), y0 = round_to_int32(view_points[i].y);
        const int x1 = round_to_int32(view_points[i + 1].x), y1 = round_to_int32(view_points[i + 1].y);
        // A line with either end outside the view is left out whole, not cut at the border.
        if (!inside(x0, y0, width, height) || !inside(x1, y1, width, height)) continue;
        draw_line(x0, y0, x1, y1, 0, 0, width, height, frame, width, PALETTE_GREEN);
    }
}

void pipe_editor_frame(App& app) {
    PipeCurve& curve = app.doc.pipe.curve;
    PixelBuffers& buffers = app.view.buffers;
    const int width = app.view.geometry.view_width, height = app.view.geometry.view_height;
    const uint32_t point_count = 3 * curve.pipe_segments + 1;

    build_view_rotation(app.view.state);
    transform_pipe_points(curve, app.view.state, app.view.geometry);
    const EditSelection& selection = app.ui.edit;
    float dx, dy;
    // selected_vertex is one more than the point's index: 1 means point 0. The bound drops a
    // selection that no longer fits the curve's present number of points.
    if (edit_drag_vector(app, dx, dy) && selection.on_pipe && selection.selected_vertex != NO_ITEM &&
        selection.selected_vertex - 1 < point_count) {
        // Only the view copy is shifted, as a preview; pipe_control_points stay as they are until
        // commit_point_drag handles the release.
        Float3& p = curve.pipe_view_points[selection.selected_vertex - 1];
        p.x += dx;
        p.y += dy;
    }
    // Comes after the shift, so that the samples are taken with the dragged point in its new
    // place.
    sample_pipe_curve(app);

    const size_t pixels = size_t(width) * height;
    fill_dwords(buffers.frame, pixels, 0);
    const Float3* samples = buffers.curve_points;
    for (uint32_t i = 0; i < app.doc.pipe.samples.sample_count; ++i) {
        const int x = round_to_int32(samples[i].x), y = round_to_int32(samples[i].y);
        if (inside(x, y, width, height)) buffers.frame[size_t(y) * width + x] = PALETTE_WHITE;
    }
    draw_control_polygon(curve.pipe_view_points, curve.pipe_segments, buffers.frame, width, height);
    // Emptied before the markers are drawn, because pick_pipe_point looks up presses in this
    // buffer and would otherwise find markers of an earlier frame.
    fill_dwords(buffers.item, pixels, NO_ITEM);
    draw_point_markers(curve.pipe_view_points, point_count, buffers.frame, buffers.item, width, height);
}
