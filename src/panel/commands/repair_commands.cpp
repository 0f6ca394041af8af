// The repair commands: the passes of mesh/repair.h in the order each control runs them.
#include "panel/commands/repair_commands.h"

#include <cstring>
#include <new>
#include <string>

#include "maps/map_generators.h"
#include "mesh/normals.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "mesh/repair.h"
#include "panel/commands/pass_report.h"
#include "services/worker_group.h"
#include "panel/app.h"

namespace {

// Passing false for keep_edges has the edge table built anew, as needed once faces or vertex
// indices changed; true suits a pass that only moves vertices.
void prepare(App& app, bool keep_edges) {
    prepare_object(app.doc.object, app.ui.controls.value(CTRL_TEX_MAPP), keep_edges, app.ui.feedback);
}

// triangulation_command recognises a failure by comparing message texts with this one, so a pass
// that worded it differently would go unnoticed there.
constexpr const char* MEMORY_FAIL = "Memory fail.";

// Forgets the derived arrays without releasing them (another holder keeps them).
void detach_derived_arrays(MeshObject& object) {
    // Vertices, faces and their counts stay. The caller must hold a copy of the object first, or
    // the blocks behind these pointers are lost.
    object.edges = nullptr;
    object.edge_count = 0;
    object.face_normals = nullptr;
    object.view_face_normals = nullptr;
    object.vertex_normals = nullptr;
    object.view_vertex_normals = nullptr;
    object.view_vertices = nullptr;
    object.tex_coords = nullptr;
}

// One control limits both the triangulation and the displacement.
bool facing_only(const App& app) {
    return option<CTRL_TD_WH_POS>(app.ui.controls) == TriangulationExtent::FacingPart;
}

// Face normals for the current face order, as preparation computes them.
void refresh_face_normals(MeshObject& object, const Feedback& feedback) {
    if (!object.face_normals) return;
    feedback.status("Calculating normals ..");
    // A small object is done in one call covering all parts; from PREPARE_THREAD_THRESHOLD faces
    // up, four calls share the work by part number.
    if (object.face_count < PREPARE_THREAD_THRESHOLD) {
        compute_face_normals(object, ALL_PARTS);
    } else {
        run_worker_group(4, [&object](int part) { compute_face_normals(object, part); });
    }
    feedback.clear();
}

void drop_unused_vertices(MeshObject& object, const Feedback& feedback) {
    if (!object.vertices || !object.faces) return;
    // The pass returns the count that remains, and storing it here lets callers work out how many
    // went from vertex_count before and after.
    object.vertex_count = remove_unused_vertices(object.faces, object.vertices, object.face_count,
                                                 object.vertex_count, feedback);
}

}  // namespace

void remove_unused_vertices_command(App& app) {
    const uint32_t before = app.doc.object.vertex_count;
    drop_unused_vertices(app.doc.object, app.ui.feedback);
    // The pass only lowers the count, so the unsigned difference can't wrap: 1000 before and 990
    // after give 10.
    const uint32_t removed = before - app.doc.object.vertex_count;
    prepare(app, false);
    report_pass(app, removed == 0
                         ? "Rm unu ver: no vertex is unused"
                         : "Rm unu ver: removed " + count_of(removed, "unused vertex", "unused vertices"));
}

void remove_redundant_vertices_command(App& app) {
    const float tolerance = redundancy_tolerance(app.ui.controls.value(CTRL_SET_AP_TOL));
    const bool careful = is_on(app.ui.controls, CTRL_NORM_CARE);
    const uint32_t vertices = app.doc.object.vertex_count, faces = app.doc.object.face_count;
    remove_redundant_vertices(app.doc.object, tolerance, careful, app.ui.feedback);
    // Both differences are taken before preparation, so they count the work of this pass alone.
    const uint32_t merged = vertices - app.doc.object.vertex_count,
                   dropped = faces - app.doc.object.face_count;
    prepare(app, false);
    if (merged == 0 && dropped == 0) {
        report_pass(app, "Rm red ver: no vertices to merge");
        return;
    }
    std::string text = "Rm red ver: merged " + count_of(merged, "vertex", "vertices");
    if (dropped > 0) text += ", removed " + count_of(dropped, "collapsed face", "collapsed faces");
    report_pass(app, text);
}

void remove_inside_faces_command(App& app) {
    const uint32_t faces = app.doc.object.face_count;
    // A false return ends the command with neither preparation nor a report.
    if (!remove_inside_faces(app.doc.object, app.ui.feedback, worker_count())) return;
    const uint32_t removed = faces - app.doc.object.face_count;
    // This has to follow the face removal, because vertices used by the removed faces alone become
    // unused only then. The face count for the report is already taken.
    drop_unused_vertices(app.doc.object, app.ui.feedback);
    prepare(app, false);
    report_pass(app, removed == 0
                         ? "Rm ins fac: no face is inside"
                         : "Rm ins fac: removed " + count_of(removed, "inside face", "inside faces"));
}

void triangulation_command(App& app) {
    MeshObject& object = app.doc.object;
    TriangulationView view{};
    for (int i = 0; i < 4; ++i) view.area[i] = app.view.state.triangulation_area[i];
    view.zoom = app.view.state.zoom;
    for (int i = 0; i < 9; ++i) view.rotation[i] = app.view.state.view_rotation[i];
    view.centre[0] = float(app.view.geometry.view_centre[0]);
    view.centre[1] = float(app.view.geometry.view_centre[1]);
    view.facing_only = facing_only(app);

    // The command either completes or leaves the object exactly as it was: every block of
    // the object before it is kept until the new set is complete and prepared, and any
    // "Memory fail." on the way puts the old set back.
    bool failed = false;
    Feedback watched = app.ui.feedback;
    // The wrapper notes the failure and passes the text on to the application's own feedback, not
    // to the copy, which would call itself. It refers to the local flag, so the copy must not
    // outlive this function.
    watched.message = [&app, &failed](const char* text) {
        if (std::strcmp(text, MEMORY_FAIL) == 0) failed = true;
        app.ui.feedback.message_box(text);
    };
    // This copies pointers and counts, not the arrays, so it serves as the way back only while the
    // old blocks stay unreleased.
    const MeshObject before = object;
    ReplacedGeometry old_geometry;
    if (!subdivide_faces(object, view, watched, &old_geometry)) return;
    // Each split face gives three more in its place.
    const uint32_t split =
        object.face_count > before.face_count ? (object.face_count - before.face_count) / 3 : 0;
    uint32_t cracks = 0;
    // With null pointers in the object, the allocation below can't touch the old derived arrays,
    // which a failure still has to put back.
    detach_derived_arrays(object);  // still held by `before`
    // Stopped by the user during the split: the new set is dropped as after a failure.
    if (watched.cancelled()) failed = true;
    try {
        // The steps report running out of memory through a message and not through a result, so
        // the flag is tested again before each one.
        if (!failed) drop_unused_vertices(object, watched);
        if (!failed) allocate_object_arrays(object, true, watched);
        if (!failed) prepare_object(object, app.ui.controls.value(CTRL_TEX_MAPP), false, watched);

        if (!failed) {
            const uint32_t count = object.face_count;
            object.face_count = remove_degenerate_faces(object.faces, object.face_count);
            // The cracks are oriented by the face normals of their faces; a dropped face
            // would shift every later face against its normal.
            if (object.face_count != count) refresh_face_normals(object, watched);
            cracks = remove_cracks(object, watched);
            // Closing cracks changes the face list, so degenerate faces are looked for a second
            // time, and the derived arrays are then allocated and prepared again for the final
            // faces.
            object.face_count = remove_degenerate_faces(object.faces, object.face_count);
            if (watched.cancelled()) failed = true;
        }
        if (!failed) allocate_object_arrays(object, true, watched);
        if (!failed) prepare_object(object, app.ui.controls.value(CTRL_TEX_MAPP), false, watched);
    } catch (const std::bad_alloc&) {
        // Sending the text through the watched copy also sets the failure flag, so an exception
        // takes the same way back as a failed pass.
        watched.message_box(MEMORY_FAIL);
    }

    if (failed) {
        // The new set must be released before the assignment below overwrites the only pointers to
        // it. The assignment then hands the old blocks back to the object.
        release_object_arrays(object, false);
        object = before;
        return;
    }
    release_object_block(old_geometry.vertices);
    release_object_block(old_geometry.faces);
    MeshObject old_derived = before;
    // The old vertices and faces were just released through old_geometry; clearing them in this
    // copy leaves only the derived arrays for the next call and avoids a second release.
    old_derived.vertices = nullptr;
    old_derived.faces = nullptr;
    release_object_arrays(old_derived, true);
    // The number of split faces was taken right after the subdivision, before later passes changed
    // the face count: 100 faces growing to 130 give 30 / 3 = 10.
    if (split == 0) {
        report_pass(app, "do triang.: no face lies inside the area");
        return;
    }
    report_pass(app, "do triang.: split " + count_of(split, "face", "faces") + " in four, closed " +
                         count_of(cracks, "crack", "cracks"));
}

void displacement_command(App& app) {
    // The texture map is asked for before its pointer is read below; without maps the pass gets a
    // null texture.
    if (app.view.maps) ensure_maps(*app.view.maps, MAP_TEXTURE);
    const uint32_t moved = displace_vertices(
        app.doc.object, app.view.maps ? app.view.maps->texture_map : nullptr, app.ui.transparent_colour,
        app.ui.displacement_divisor, facing_only(app), app.ui.feedback);
    // Displacement moves vertices but leaves the faces' indices alone, so the edge table still
    // fits and is kept.
    prepare(app, true);
    report_pass(app, moved == 0 ? "do displ.: no vertex moved"
                                : "do displ.: moved " + count_of(moved, "vertex", "vertices"));
}
