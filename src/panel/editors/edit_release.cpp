// Writing a dragged vertex, face or edge back into the object through the inverse of the
// last frame's view transform.
#include <cstddef>

#include "geometry/vector_math.h"
#include "panel/editors/edit_selection.h"

namespace {

uint32_t add_distinct(uint32_t* out, uint32_t n, uint32_t v) {
    for (uint32_t i = 0; i < n; ++i)
        if (out[i] == v) return n;
    out[n] = v;
    return n + 1;
}

}  // namespace

uint32_t edit_selection_vertices(const EditSelection& s, const MeshObject& object, uint32_t out[3]) {
    if (s.on_pipe) return 0;
    uint32_t corners[3];
    uint32_t n = 0;
    if (s.selected_vertex != NO_ITEM) {
        if (s.selected_vertex == 0) return 0;
        corners[n++] = s.selected_vertex - 1;
    } else if (s.selected_face != NO_ITEM) {
        if (s.selected_face >= object.face_count || !object.faces) return 0;
        const Face& f = object.faces[s.selected_face];
        corners[n++] = f.a;
        corners[n++] = f.b;
        corners[n++] = f.c;
    } else if (s.selected_edge != NO_ITEM) {
        if (s.selected_edge == 0 || s.selected_edge - 1 >= object.edge_count || !object.edges) return 0;
        const Edge& e = object.edges[s.selected_edge - 1];
        corners[n++] = e.lo;
        corners[n++] = e.hi;
    }
    uint32_t count = 0;
    for (uint32_t i = 0; i < n; ++i) {
        if (corners[i] >= object.vertex_count) return 0;
        count = add_distinct(out, count, corners[i]);
    }
    return count;
}

bool edit_release(const EditSelection& selection, const uint32_t* item, int width, int height, int x, int y,
                  MeshObject& object, const EditViewTransform& t) {
    uint32_t moved[3];
    const uint32_t n = edit_selection_vertices(selection, object, moved);
    if (n == 0 || !object.vertices || !object.view_vertices) return false;
    // The moved marker is no longer under the button: the drag is dropped.
    if (x < 0 || x >= width || y < 0 || y >= height || item[size_t(y) * size_t(width) + size_t(x)] == NO_ITEM)
        return false;

    float inverse[9], merged_inverse[9], scaled[9];
    invert_matrix3(t.zoomed_view, inverse);
    // The merged vertices were drawn with s * M; undoing s keeps them where they were dropped.
    const float s = float(t.merged_scale) / 200.0f;
    for (int i = 0; i < 9; ++i) scaled[i] = s * t.zoomed_view[i];
    invert_matrix3(scaled, merged_inverse);
    if (s == 0.0f)
        for (int i = 0; i < 9; ++i) merged_inverse[i] = inverse[i];

    const uint32_t merged =
        object.merged_vertex_count < object.vertex_count ? object.merged_vertex_count : object.vertex_count;
    const uint32_t own = object.vertex_count - merged;
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t v = moved[i];
        const Float3& p = object.view_vertices[v];
        if (v >= own) {
            // The same offsets as the screen placement of the merged object.
            const Float3 q = {p.x - float(t.view_centre[0] + 2 * (int32_t(t.merged_position[0]) - 200)),
                              p.y - float(t.view_centre[1] + 2 * (int32_t(t.merged_position[1]) - 200)),
                              p.z - float(2 * (int32_t(t.merged_position[2]) - 200))};
            transform_points(1, &q, &object.vertices[v], merged_inverse);
        } else {
            const Float3 q = {p.x - float(t.view_centre[0]), p.y - float(t.view_centre[1]), p.z};
            transform_points(1, &q, &object.vertices[v], inverse);
        }
    }
    return true;
}
