/*
 * Captures the geometry of the document's object into a part of its own, compares the two byte by
 * byte and puts the captured geometry back. Capture and comparison treat an object lacking either
 * array as empty, so both sides see counts of 0. Going back takes two calls: obtain allocates the
 * new arrays into obtained_, then restore fills them and swaps them in, while give_back frees them
 * if the restore is called off.
 */
#include "panel/undo/undo_geometry_part.h"

#include <algorithm>
#include <cstring>

#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "panel/app.h"

void copy_geometry(const MeshObject& object, GeometryPart& part) {
    const bool present = object.vertices && object.faces;
    part.vertex_count = present ? object.vertex_count : 0;
    part.face_count = present ? object.face_count : 0;
    part.merged_vertex_count = object.merged_vertex_count;
    part.file_units = object.file_units;
    // new T[n] leaves the memory as it comes: the copy is the only pass over it.
    part.vertices.reset(part.vertex_count ? new Float3[part.vertex_count] : nullptr);
    part.faces.reset(part.face_count ? new Face[part.face_count] : nullptr);
    if (part.vertex_count)
        std::memcpy(part.vertices.get(), object.vertices, sizeof(Float3) * part.vertex_count);
    if (part.face_count) std::memcpy(part.faces.get(), object.faces, sizeof(Face) * part.face_count);
}

// The counts are compared first, which also guarantees that the memcmp lengths fit both sides.
bool same_geometry(const MeshObject& object, const GeometryPart& part) {
    const bool present = object.vertices && object.faces;
    const uint32_t v = present ? object.vertex_count : 0, f = present ? object.face_count : 0;
    if (v != part.vertex_count || f != part.face_count) return false;
    if (object.merged_vertex_count != part.merged_vertex_count) return false;
    // Bytes, not values: a -0 for a +0 or another NaN is a change the saved file shows.
    return (v == 0 || std::memcmp(object.vertices, part.vertices.get(), sizeof(Float3) * v) == 0) &&
           (f == 0 || std::memcmp(object.faces, part.faces.get(), sizeof(Face) * f) == 0);
}

bool GeometryPart::unchanged(const App& app) const { return same_geometry(app.doc.object, *this); }

bool GeometryPart::obtain(App& app) {
    // obtained_ carries no geometry yet, just the counts that size its arrays; the document's
    // object isn't touched here.
    obtained_ = MeshObject{};
    obtained_.vertex_count = vertex_count;
    obtained_.face_count = face_count;
    allocate_object_arrays(obtained_, false, app.ui.feedback);
    return obtained_.vertices && obtained_.faces;
}

void GeometryPart::give_back() {
    release_object_arrays(obtained_, false);
    obtained_ = MeshObject{};
}

void GeometryPart::restore(App& app) {
    // The array pointers move from obtained_ to fresh and on to the document. Clearing obtained_
    // keeps a later give_back from freeing arrays the document then uses.
    MeshObject fresh = obtained_;
    obtained_ = MeshObject{};
    if (vertex_count) std::copy(vertices.get(), vertices.get() + vertex_count, fresh.vertices);
    if (face_count) std::copy(faces.get(), faces.get() + face_count, fresh.faces);
    fresh.merged_vertex_count = merged_vertex_count;
    fresh.file_units = file_units;
    // The old arrays must go before the assignment overwrites the pointers to them, and the
    // derived arrays can be prepared only once the new geometry is in place.
    release_object_arrays(app.doc.object, false);
    app.doc.object = fresh;
    prepare_derived_arrays(app.doc.object, app.ui.controls.value(CTRL_TEX_MAPP), false, app.ui.feedback);
}

uint64_t GeometryPart::bytes() const {
    return sizeof(GeometryPart) + sizeof(Float3) * uint64_t(vertex_count) +
           sizeof(Face) * uint64_t(face_count);
}

std::unique_ptr<UndoPart> capture_geometry_part(const App& app) {
    auto part = std::make_unique<GeometryPart>();
    copy_geometry(app.doc.object, *part);
    return part;
}
