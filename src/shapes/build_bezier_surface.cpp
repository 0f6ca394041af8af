// The Bezier surface build: gather the patch points, tessellate every patch, weld the
// seams, prepare the derived arrays.
#include "geometry/vector_math.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "mesh/repair.h"
#include "shapes/bezier_surface.h"

namespace {

// Fresh blocks for the given counts; false (object left empty) when one is missing.
bool obtain_surface_blocks(MeshObject& object, uint32_t vertices, uint32_t faces, const Feedback& feedback) {
    release_object_arrays(object, false);
    object.vertex_count = vertices;
    object.face_count = faces;
    allocate_object_arrays(object, false, feedback);
    return object_arrays_complete(object);
}

}  // namespace

void gather_patch_points(const BezierPatchSet& set, const ControlPointDrag* drag, Float3* patch_points) {
    const bool dragging = drag && drag->point < set.control_point_count;
    const Float3 moved = dragging ? dragged_position(set.control_points[drag->point], *drag) : Float3{};
    const size_t entries = size_t(set.patch_count) * PATCH_ENTRIES;
    for (size_t e = 0; e < entries; ++e) {
        const uint16_t k = set.patch_indices[e];
        patch_points[e] = dragging && k == drag->point ? moved : set.control_points[k];
    }
}

TessellateResult tessellate_patches(const Float3* patch_points, uint32_t patch_count, Float3* vertices,
                                    Face* faces) {
    TessellateResult total{0, 0, vertices, faces};
    for (uint32_t p = 0; p < patch_count; ++p) {
        Face* first = total.next_face;
        const TessellateResult r = tessellate_patch(patch_points + p * PATCH_ENTRIES, BEZIER_GRID,
                                                    BEZIER_GRID, total.next_vertex, total.next_face);
        for (Face* f = first; f != r.next_face; ++f)
            *f = Face{f->a + total.vertices, f->b + total.vertices, f->c + total.vertices};
        total =
            TessellateResult{total.vertices + r.vertices, total.faces + r.faces, r.next_vertex, r.next_face};
    }
    return total;
}

Float3 dragged_position(const Float3& point, const ControlPointDrag& drag) {
    float inverse[9];
    invert_matrix3(drag.zoomed_view, inverse);
    // Row vector (dx, dy, 0) times the inverse: the movement in object units.
    const Float3 d{drag.dx * inverse[0] + drag.dy * inverse[3], drag.dx * inverse[1] + drag.dy * inverse[4],
                   drag.dx * inverse[2] + drag.dy * inverse[5]};
    return Float3{point.x + d.x, point.y + d.y, point.z + d.z};
}

bool build_bezier_surface(MeshObject& object, BezierModel& model, const BezierBuild& build,
                          const Feedback& feedback) {
    model.rebuild_busy = false;
    if (build.full) {
        if (build.set < 1 || build.set > BEZIER_SET_COUNT) return false;
        model.chosen = build.set;
    }
    BezierPatchSet* set = chosen_set(model);
    if (!set) return false;
    object.merged_vertex_count = 0;
    object.file_units =
        FileUnits{};  // the patches' own units (the control points are fitted, not the surface)
    const bool room = build.full
                          ? obtain_surface_blocks(object, BEZIER_BLOCK_VERTICES, BEZIER_BLOCK_FACES, feedback)
                          : obtain_surface_blocks(object, PATCH_VERTICES * set->patch_count,
                                                  PATCH_FACES * set->patch_count, feedback);
    if (!room) return false;
    if (build.full) fit_to_unit_box(set->control_point_count, set->control_points.data());

    gather_patch_points(*set, build.drag, model.patch_points);
    const TessellateResult grid =
        tessellate_patches(model.patch_points, set->patch_count, object.vertices, object.faces);
    object.vertex_count = grid.vertices;
    object.face_count = grid.faces;

    // Plain mode always: the vertex normals and edges on hand belong to the object this
    // surface replaces, so the careful test would compare against unrelated data.
    remove_redundant_vertices(object, SEAM_TOLERANCE, false, feedback);
    prepare_derived_arrays(object, build.tex_mapping, false, feedback, BEZIER_THREAD_THRESHOLD);
    return true;
}
