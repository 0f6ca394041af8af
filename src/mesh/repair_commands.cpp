// The repair commands: the passes of mesh/repair.h in the order each control runs them.
#include "mesh/repair_commands.h"

#include "mesh/normals.h"
#include "mesh/prepare_object.h"
#include "mesh/repair.h"
#include "shell/app.h"
#include "shell/object_storage.h"
#include "shell/worker_group.h"

namespace {

// The derived arrays still describe the object as it was before the pass, so each command below
// ends here once its pass has changed the blocks. keep_edges is true only where the face indices
// stay the same.
void prepare(App& app, bool keep_edges) {
    prepare_object(app.object, app.controls.value(CTRL_TEX_MAPP), keep_edges, app.feedback);
}

bool facing_only(const App& app) { return app.controls.value(CTRL_TD_WH_POS) == 1; }

// Face normals for the current face order, as preparation computes them.
void refresh_face_normals(MeshObject& object, const Feedback& feedback) {
    if (!object.face_normals) return;
    feedback.status("Calculating normals ..");
    // Small objects are done on the calling thread in one go; larger ones are shared by four
    // workers, each computing the part of the faces that its number selects.
    if (object.face_count < PREPARE_THREAD_THRESHOLD) {
        compute_face_normals(object, ALL_PARTS);
    } else {
        run_worker_group(4, [&object](int part) { compute_face_normals(object, part); });
    }
    feedback.clear();
}

void drop_unused_vertices(MeshObject& object, const Feedback& feedback) {
    // The pass reads both blocks without checking them, and leaves storing the new count to its
    // caller.
    if (!object.vertices || !object.faces) return;
    object.vertex_count = remove_unused_vertices(object.faces, object.vertices,
                                                 object.face_count, object.vertex_count, feedback);
}

}  // namespace

void remove_unused_vertices_command(App& app) {
    drop_unused_vertices(app.object, app.feedback);
    prepare(app, false);
}

void remove_redundant_vertices_command(App& app) {
    const float tolerance = redundancy_tolerance(app.controls.value(CTRL_SET_AP_TOL));
    const bool careful = app.controls.value(CTRL_NORM_CARE) == 1;
    // Careful mode reads the vertex normals and edges of the last preparation, so the weld has to
    // come before prepare replaces them.
    remove_redundant_vertices(app.object, tolerance, careful, app.feedback);
    prepare(app, false);
}

void remove_inside_faces_command(App& app) {
    if (!remove_inside_faces(app.object, app.feedback)) return;
    // Vertices named only by the dropped faces are now unused.
    drop_unused_vertices(app.object, app.feedback);
    prepare(app, false);
}

void triangulation_command(App& app) {
    MeshObject& object = app.object;
    TriangulationView view{};
    for (int i = 0; i < 4; ++i) view.area[i] = app.view.triangulation_area[i];
    view.zoom = app.view.zoom;
    for (int i = 0; i < 9; ++i) view.rotation[i] = app.view.view_rotation[i];
    view.centre[0] = float(app.geometry.view_centre[0]);
    view.centre[1] = float(app.geometry.view_centre[1]);
    view.facing_only = facing_only(app);
    if (!subdivide_faces(object, view, app.feedback)) return;

    // Subdivision adds a vertex for every edge, used or not. Dropping the spare ones first lets
    // the new arrays be obtained for the final counts.
    drop_unused_vertices(object, app.feedback);
    allocate_object_arrays(object, true, app.feedback);
    // remove_cracks needs the edges and face normals of the current faces, which this preparation
    // supplies.
    prepare(app, false);

    const uint32_t before = object.face_count;
    if (object.faces) object.face_count = remove_degenerate_faces(object.faces, object.face_count);
    // The cracks are oriented by the face normals of their faces; a dropped face would
    // shift every later face against its normal.
    if (object.face_count != before) refresh_face_normals(object, app.feedback);
    remove_cracks(object, app.feedback);
    // A crack split can name a vertex twice, for instance when the vertex found at the midpoint is
    // the face's own third corner, so the faces are swept again.
    if (object.faces) object.face_count = remove_degenerate_faces(object.faces, object.face_count);

    // Splits may have appended faces, so the arrays are obtained again before the last
    // preparation.
    allocate_object_arrays(object, true, app.feedback);
    prepare(app, false);
}

void displacement_command(App& app) {
    displace_vertices(app.object, app.maps ? app.maps->texture_map : nullptr,
                      app.transparent_colour, app.displacement_divisor, facing_only(app),
                      app.feedback);
    // Only positions moved; the faces name the same vertices, so the edge table still holds.
    prepare(app, true);
}
