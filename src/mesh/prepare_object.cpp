// Object preparation: fit, normals, texture coordinates, edge table.
#include "mesh/prepare_object.h"

#include "geometry/vector_math.h"
#include "mesh/build_edges.h"
#include "mesh/normals.h"
#include "services/worker_group.h"

namespace {

// One normal pass: one whole call below the threshold, four workers otherwise. The status
// line is written here, on the calling thread, around the whole fan-out.
void run_normal_pass(MeshObject& object, void (*pass)(MeshObject&, int), uint32_t count,
                     uint32_t thread_threshold, const Feedback& feedback) {
    feedback.status("Calculating normals ..");
    if (count < thread_threshold) {
        pass(object, ALL_PARTS);
    } else {
        run_worker_group(4, [&object, pass](int part) { pass(object, part); });
    }
    feedback.clear();
}

}  // namespace

void prepare_derived_arrays(MeshObject& object, uint8_t tex_mapping, bool keep_edges,
                            const Feedback& feedback, uint32_t thread_threshold) {
    run_normal_pass(object, compute_face_normals, object.face_count, thread_threshold, feedback);
    run_normal_pass(object, compute_vertex_normals, object.vertex_count, thread_threshold, feedback);
    compute_tex_coords(object, tex_mapping);
    if (!keep_edges) object.edge_count = build_edges(object, feedback);
}

void prepare_object(MeshObject& object, uint8_t tex_mapping, bool keep_edges, const Feedback& feedback,
                    uint32_t thread_threshold) {
    object.file_units =
        compose_file_units(object.file_units, fit_to_unit_box(object.vertex_count, object.vertices));
    prepare_derived_arrays(object, tex_mapping, keep_edges, feedback, thread_threshold);
}
