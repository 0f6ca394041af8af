// Filling the current object from a file: the start-up load, the rebuild from the kept
// file, and the "N" (replace) and "M" (merge) loads.
#include "panel/commands/load_object_file.h"

#include <cstring>

#include "mesh/prepare_object.h"
#include "mesh/vector_math.h"
#include "objfiles/objfiles.h"
#include "panel/commands/release_analysis_results.h"
#include "shell/app.h"
#include "shell/object_storage.h"

namespace {

constexpr const char* READ_ERROR = "Not an 3d object file or read error.";

bool starts_with_main_chunk(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x4D && bytes[1] == 0x4D;
}

// The 3DS header test: the main chunk whose length is the file's size.
bool passes_3ds_header(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 6 || !starts_with_main_chunk(bytes)) return false;
    const uint64_t length = uint64_t{bytes[2]} | uint64_t{bytes[3]} << 8 | uint64_t{bytes[4]} << 16 |
                            uint64_t{bytes[5]} << 24;
    return length == bytes.size();
}

// Face indices are compared as signed 32-bit numbers by the edge sort, so a merged
// object must stay below 2^31 vertices.
constexpr uint64_t MAX_VERTICES = 0x7FFFFFFF;

}  // namespace

std::vector<platform::FileFilter> object_file_filters() {
    return {{"3ds objects (*.3ds)", "*.3ds"}, {"asc objects (*.asc)", "*.asc"}, {"All files (*.*)", "*.*"}};
}

bool load_first_object(App& app) {
    const std::optional<std::string> path = app.backend->open_file_dialog(object_file_filters(), app.object_dialog_path);
    if (!path) return false;
    std::optional<std::vector<uint8_t>> bytes = platform::read_whole_file(*path);
    if (!bytes) {
        app.backend->message_box(READ_ERROR);
        return false;
    }
    app.object_file.is_3ds = starts_with_main_chunk(*bytes);
    app.object_file.data = std::move(*bytes);
    app.backend->invalidate();
    return true;
}

void build_object_from_file(App& app) {
    MeshObject& object = app.object;
    const std::vector<uint8_t>& file = app.object_file.data;
    const bool is_3ds = app.object_file.is_3ds;

    const ObjectCounts counts = is_3ds ? count_3ds(file.data(), file.size()) : count_asc(file.data(), file.size());
    object.vertex_count = counts.vertices;
    object.face_count = counts.faces;
    allocate_object_arrays(object, false, app.feedback);
    if (!object.vertices || !object.faces) {
        object.vertex_count = 0;
        object.face_count = 0;
        return;
    }
    if (object.vertex_count == 0 && object.face_count == 0) return;  // nothing, or arrays missing

    const ObjectCounts read = is_3ds ? read_3ds(file.data(), file.size(), object.vertices, object.faces)
                                     : read_asc(file.data(), file.size(), counts, object.vertices, object.faces);
    // The 3DS walk reads what it counted; the ASC text may hold fewer entries than it says.
    object.vertex_count = read.vertices;
    object.face_count = read.faces;
}

LoadResult load_object_file(App& app, LoadMode mode) {
    const LoadResult nothing{false, 0, 0};
    const std::optional<std::string> path = app.backend->open_file_dialog(object_file_filters(), app.object_dialog_path);
    if (!path) return nothing;
    std::optional<std::vector<uint8_t>> bytes = platform::read_whole_file(*path);
    if (!bytes) return nothing;
    const std::vector<uint8_t>& file = *bytes;

    // A file that passes the 3DS header test reads as 3DS (an empty scene included); any
    // other file is tried as ASC, as at start-up. One that gives no vertex either way is
    // not an object file: the user hears so and keeps the object.
    const bool is_3ds = passes_3ds_header(file);
    const ObjectCounts counted = is_3ds ? count_3ds(file.data(), file.size()) : count_asc(file.data(), file.size());
    if (!is_3ds && counted.vertices == 0) {
        app.backend->message_box(READ_ERROR);
        return nothing;
    }

    MeshObject& object = app.object;
    const bool keep_old = mode == LoadMode::Merge && object.vertices && object.faces;
    const uint32_t old_vertices = keep_old ? object.vertex_count : 0;
    const uint32_t old_faces = keep_old ? object.face_count : 0;
    if (uint64_t{old_vertices} + counted.vertices > MAX_VERTICES ||
        uint64_t{old_faces} + counted.faces > 0xFFFFFFFFu)
        return nothing;

    // Keyboard loads fail silently: no "Memory fail." for these two blocks.
    const Feedback silent;
    auto* vertices = static_cast<Float3*>(
        obtain_object_block(vertices_block_bytes(uint64_t{old_vertices} + counted.vertices), silent));
    auto* faces = static_cast<Face*>(
        obtain_object_block(faces_block_bytes(uint64_t{old_faces} + counted.faces), silent));
    if (!vertices || !faces) {
        release_object_block(vertices);
        release_object_block(faces);
        return nothing;
    }

    // The 3DS walk reads what it counted; the ASC text may hold fewer entries than it says.
    const ObjectCounts loaded =
        is_3ds ? read_3ds(file.data(), file.size(), vertices + old_vertices, faces + old_faces)
               : read_asc(file.data(), file.size(), counted, vertices + old_vertices, faces + old_faces);
    if (!is_3ds && loaded.vertices == 0) {
        release_object_block(vertices);
        release_object_block(faces);
        app.backend->message_box(READ_ERROR);
        return nothing;
    }

    if (old_vertices > 0) {
        std::memcpy(vertices, object.vertices, sizeof(Float3) * old_vertices);
        fit_to_unit_box(old_vertices, vertices);
    }
    if (old_faces > 0) std::memcpy(faces, object.faces, sizeof(Face) * old_faces);
    if (loaded.vertices > 0) fit_to_unit_box(loaded.vertices, vertices + old_vertices);
    for (uint32_t j = 0; j < loaded.faces; ++j) {
        Face& face = faces[old_faces + j];
        face.a += old_vertices;
        face.b += old_vertices;
        face.c += old_vertices;
    }

    release_object_arrays(object, false);
    object.vertices = vertices;
    object.faces = faces;
    object.vertex_count = old_vertices + loaded.vertices;
    object.face_count = old_faces + loaded.faces;
    allocate_object_arrays(object, true, app.feedback);

    // The kept file changes only with the object, and keeps its format, so a rebuild from
    // it ("cur object" at "file") always gives what this load showed.
    app.object_file.data = std::move(*bytes);
    app.object_file.is_3ds = is_3ds;
    app.backend->invalidate();
    return LoadResult{true, loaded.vertices, loaded.faces};
}

void replace_or_merge_object(App& app, LoadMode mode) {
    const LoadResult result = load_object_file(app, mode);
    // Nothing loaded leaves the object, its edges and its analysis results as they were.
    if (!result.loaded) return;
    app.object.merged_vertex_count = mode == LoadMode::Merge ? result.vertices : 0;
    prepare_object(app.object, app.controls.value(CTRL_TEX_MAPP), false, app.feedback);
    release_analysis_results(app);
}
