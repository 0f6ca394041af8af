// Selecting a marked element by the item buffer, and writing a dragged point back.
#include <cstddef>

#include "geometry/vector_math.h"
#include "panel/editors/edit_selection.h"

namespace {

bool in_view(int width, int height, int x, int y) { return x >= 0 && x < width && y >= 0 && y < height; }

}  // namespace

void clear_edit_selection(EditSelection& selection) { selection = EditSelection{}; }

// A miss returns before anything is cleared, so the previous selection survives it. On a hit the
// old one goes first, which keeps at most one field set. Item id 7 is stored as face 7, but as
// vertex or edge 8.
bool edit_press(EditSelection& selection, const uint32_t* item, int width, int height, int x, int y,
                EditMesh edit_mesh_mode, bool on_pipe) {
    if (!in_view(width, height, x, y)) return false;
    const uint32_t id = item[size_t(y) * width + x];
    if (id == NO_ITEM) return false;
    clear_edit_selection(selection);
    if (edit_mesh_mode == EditMesh::Faces)
        selection.selected_face = id;
    else if (edit_mesh_mode == EditMesh::Edges)
        selection.selected_edge = id + 1;
    else
        selection.selected_vertex = id + 1;
    selection.on_pipe = on_pipe;
    return true;
}

bool edit_release_points(const EditSelection& selection, const uint32_t* item, int width, int height, int x,
                         int y, Float3* points, const Float3* view_points, uint32_t count,
                         const float zoomed_view[9], const int32_t view_centre[2]) {
    // Zero is refused too, since subtracting 1 would wrap it to 0xFFFFFFFF.
    if (selection.selected_vertex == NO_ITEM || selection.selected_vertex == 0) return false;
    const uint32_t v = selection.selected_vertex - 1;
    if (v >= count) return false;
    // The moved marker is no longer under the button: the drag is dropped.
    if (!in_view(width, height, x, y) || item[size_t(y) * width + x] == NO_ITEM) return false;
    float inverse[9];
    invert_matrix3(zoomed_view, inverse);
    // Only x and y carry the view centre; z is used as it is. With centre (320, 240), no rotation
    // and zoom 2, a view point at (330, 240) gives q = (10, 0) and is stored as x = 5, y = 0.
    const Float3 q = {view_points[v].x - float(view_centre[0]), view_points[v].y - float(view_centre[1]),
                      view_points[v].z};
    transform_points(1, &q, &points[v], inverse);
    return true;
}
