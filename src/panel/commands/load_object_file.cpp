// Filling the current object from a file: the start-up load, the rebuild from the kept
// file, and the "N" (replace) and "M" (merge) loads.
#include "panel/commands/load_object_file.h"

#include <cstring>

#include "geometry/vector_math.h"
#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "objfiles/mesh_files.h"
#include "panel/commands/bezier_commands.h"
#include "panel/commands/command_scope.h"
#include "panel/commands/pass_report.h"
#include "panel/editors/point_drag.h"
#include "panel/unsaved_changes.h"
#include "panel/app.h"

namespace {

constexpr const char* READ_ERROR = "Not an 3d object file or read error.";

bool starts_with_main_chunk(const std::vector<uint8_t>& bytes) {
    return bytes.size() >= 2 && bytes[0] == 0x4D && bytes[1] == 0x4D;
}

// The 3DS header test: the main chunk whose length is the file's size.
bool passes_3ds_header(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < 6 || !starts_with_main_chunk(bytes)) return false;
    const uint64_t length =
        uint64_t{bytes[2]} | uint64_t{bytes[3]} << 8 | uint64_t{bytes[4]} << 16 | uint64_t{bytes[5]} << 24;
    return length == bytes.size();
}

bool is_legacy(MeshFileFormat format) {
    return format == MeshFileFormat::ThreeDs || format == MeshFileFormat::Asc;
}

// The folder a file's relative names start from.
std::string folder_of(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Face indices are compared as signed 32-bit numbers by the edge sort, so a merged
// object must stay below 2^31 vertices.
constexpr uint64_t MAX_VERTICES = 0x7FFFFFFF;

// A file's bytes for a load, read in chunks that move the bar. Nothing when the file
// can't be read or the user stopped the read (feedback.cancelled() tells which).
std::optional<std::vector<uint8_t>> read_object_bytes(const std::string& path, const Feedback& feedback) {
    uint64_t reported = 0;
    return platform::read_whole_file(path, [&](uint64_t done, uint64_t size) {
        if (done == 0) {
            feedback.progress_begin(size);
            return !feedback.cancelled();
        }
        const bool go = feedback.progress_step(done - reported);
        reported = done;
        return go;
    });
}

// The reader's parse on the bar: its own reports when it makes them (the STL weld), else
// one step drawn at its start and end, so an Esc pressed during a long parse is taken and
// stops the load.
MeshReadResult parse_object_bytes(MeshFileFormat format, const std::vector<uint8_t>& bytes,
                                  const std::string& folder, const Feedback& feedback) {
    uint64_t reported = 0, stage_total = 0;
    const ParseProgress report = [&](uint64_t done, uint64_t total) {
        if (stage_total == 0) {
            stage_total = total + 1;  // the last unit is the end of the parse
            feedback.progress_begin(stage_total);
        }
        const bool go = feedback.progress_step(done - reported);
        reported = done;
        return go;
    };
    MeshReadResult read = read_object_file(format, bytes.data(), bytes.size(), folder, report);
    if (stage_total == 0) {
        feedback.progress_begin(1);
        feedback.progress_step(1);
    } else {
        feedback.progress_step(stage_total - reported);
    }
    return read;
}

// What the loads say about a read: the message of a refusal (empty when the mesh may be
// loaded), and the note of what a sound file left out.
struct ReadVerdict {
    std::string refusal;
    std::string note;
};

// A reader's own refusal keeps its words; a file cut short or without a face gets the seed's
// message and the reason ("Not an 3d object file or read error. PLY: the face list ends
// after 312 of 960 faces.").
ReadVerdict judge_read(MeshFileFormat format, const MeshReadResult& read, const std::string& path) {
    ReadVerdict verdict;
    const std::string reason = refusal_reason(format, read);
    if (!read.ok) {
        verdict.refusal = reason.empty() ? READ_ERROR : reason;
    } else if (!reason.empty()) {
        verdict.refusal = std::string(READ_ERROR) + " " + reason;
    } else if (read.report.left_out.total() > 0) {
        verdict.note = "Opened " + name_for_message(path) + ": " + left_out_text(read.report);
    }
    return verdict;
}

}  // namespace

void show_load_note(App& app, const std::string& note) {
    if (!note.empty()) report_pass(app, note);
}

std::vector<platform::FileFilter> object_file_filters() {
    return {{"Object files (*.3ds *.asc *.stl *.ply *.obj *.gltf *.glb)",
             "*.3ds;*.asc;*.stl;*.ply;*.obj;*.gltf;*.glb"},
            {"3ds objects (*.3ds)", "*.3ds"},
            {"asc objects (*.asc)", "*.asc"},
            {"STL meshes (*.stl)", "*.stl"},
            {"PLY meshes (*.ply)", "*.ply"},
            {"OBJ meshes (*.obj)", "*.obj"},
            {"glTF scenes (*.gltf *.glb)", "*.gltf;*.glb"},
            {"All files (*.*)", "*.*"}};
}

bool load_first_object(App& app, std::string& note) {
    note.clear();
    const std::optional<std::string> path =
        app.backend->open_file_dialog(object_file_filters(), app.ui.object_dialog_path);
    if (!path) return false;
    // Esc during the start-up load ends the program as a cancelled dialog does.
    // Left without close(): a stop ends the program quietly.
    const CommandScope scope(app, "Open object", nullptr);
    std::optional<std::vector<uint8_t>> bytes = read_object_bytes(*path, app.ui.feedback);
    if (app.ui.feedback.cancelled()) return false;
    if (!bytes) {
        app.backend->message_box(READ_ERROR);
        return false;
    }
    MeshFileFormat format = detect_mesh_format(*path, bytes->data(), bytes->size());
    ObjectFile kept;
    kept.folder = folder_of(*path);
    // At start-up: 3DS by its first two bytes, anything else ASC.
    if (is_legacy(format))
        format = starts_with_main_chunk(*bytes) ? MeshFileFormat::ThreeDs : MeshFileFormat::Asc;
    MeshReadResult read = parse_object_bytes(format, *bytes, kept.folder, app.ui.feedback);
    if (app.ui.feedback.cancelled()) return false;
    const ReadVerdict verdict = judge_read(format, read, *path);
    if (!verdict.refusal.empty()) {
        app.backend->message_box(verdict.refusal.c_str());
        // A 3DS or ASC file goes on with what it gave (nothing, or the part before the
        // cut), as such files always have; a file of the other formats ends the program.
        if (!is_legacy(format) || !read.ok) return false;
    }
    note = verdict.note;
    kept.ready = std::move(read.mesh);
    kept.format = format;
    kept.data = std::move(*bytes);
    kept.generation = ++app.doc.object_file_serial;
    app.doc.object_file = std::move(kept);
    app.backend->invalidate();
    return true;
}

void build_object_from_file(App& app) {
    MeshObject& object = app.doc.object;
    ObjectFile& file = app.doc.object_file;
    MeshData mesh;
    if (file.ready) {
        mesh = std::move(*file.ready);
        file.ready.reset();
    } else {
        MeshReadResult read = read_object_file(file.format, file.data.data(), file.data.size(), file.folder);
        // A glTF file whose buffer files have gone since it was opened, say.
        if (!read.ok) app.ui.feedback.message_box(read.error.c_str());
        mesh = std::move(read.mesh);
    }
    if (mesh.vertices.size() > MAX_VERTICES) mesh = MeshData{};
    object.file_units = FileUnits{};  // the positions are the file's own

    object.vertex_count = static_cast<uint32_t>(mesh.vertices.size());
    object.face_count = static_cast<uint32_t>(mesh.faces.size());
    allocate_object_arrays(object, false, app.ui.feedback);
    if (!object.vertices || !object.faces) {
        object.vertex_count = 0;
        object.face_count = 0;
        return;
    }
    if (object.vertex_count > 0)
        std::memcpy(object.vertices, mesh.vertices.data(), sizeof(Float3) * object.vertex_count);
    if (object.face_count > 0) std::memcpy(object.faces, mesh.faces.data(), sizeof(Face) * object.face_count);
}

LoadResult load_object_file(App& app, LoadMode mode) {
    const LoadResult nothing{false, 0, 0, {}};
    const std::optional<std::string> path =
        app.backend->open_file_dialog(object_file_filters(), app.ui.object_dialog_path);
    if (!path) return nothing;
    // A stopped read or parse returns before anything is changed.
    std::optional<std::vector<uint8_t>> bytes = read_object_bytes(*path, app.ui.feedback);
    if (!bytes || app.ui.feedback.cancelled()) return nothing;
    const std::vector<uint8_t>& file = *bytes;

    // A file that passes the 3DS header test reads as 3DS (an empty scene included); of
    // the others, one of a mesh format reads as that format and any other is tried as
    // ASC, as at start-up. A file that is not a mesh is said to be so, and the object
    // stays as it was.
    // A file cut short, or one that gives no face, is refused with the reason; the object,
    // the kept file and the undo history stay as they were.
    MeshFileFormat format = detect_mesh_format(*path, file.data(), file.size());
    if (is_legacy(format)) format = passes_3ds_header(file) ? MeshFileFormat::ThreeDs : MeshFileFormat::Asc;
    const std::string folder = folder_of(*path);
    MeshReadResult read = parse_object_bytes(format, file, folder, app.ui.feedback);
    if (app.ui.feedback.cancelled()) return nothing;
    ReadVerdict verdict = judge_read(format, read, *path);
    if (!verdict.refusal.empty() && format == MeshFileFormat::Asc && starts_with_main_chunk(file)) {
        // A file that starts as 3DS but fails its header test, and is no ASC text either:
        // the 3DS walk says what is wrong with it.
        verdict =
            judge_read(MeshFileFormat::ThreeDs,
                       read_object_file(MeshFileFormat::ThreeDs, file.data(), file.size(), folder), *path);
    }
    if (!verdict.refusal.empty()) {
        app.backend->message_box(verdict.refusal.c_str());
        return nothing;
    }
    const MeshData& loaded = read.mesh;
    const uint64_t loaded_vertices = loaded.vertices.size(), loaded_faces = loaded.faces.size();

    MeshObject& object = app.doc.object;
    const bool keep_old = mode == LoadMode::Merge && object.vertices && object.faces;
    const uint32_t old_vertices = keep_old ? object.vertex_count : 0;
    const uint32_t old_faces = keep_old ? object.face_count : 0;
    if (old_vertices + loaded_vertices > MAX_VERTICES || old_faces + loaded_faces > 0xFFFFFFFFu)
        return nothing;

    // Keyboard loads fail silently: no "Memory fail." for these two blocks.
    const Feedback silent;
    auto* vertices = static_cast<Float3*>(
        obtain_object_block(vertices_block_bytes(old_vertices + loaded_vertices), silent));
    auto* faces =
        static_cast<Face*>(obtain_object_block(faces_block_bytes(old_faces + loaded_faces), silent));
    if (!vertices || !faces) {
        release_object_block(vertices);
        release_object_block(faces);
        return nothing;
    }

    // The units of what is shown: the old part's (fitted once more), or the new file's. A
    // merged part is fitted on its own, so its own units are not kept.
    FileUnits units = object.file_units;
    if (old_vertices > 0) {
        std::memcpy(vertices, object.vertices, sizeof(Float3) * old_vertices);
        units = compose_file_units(units, fit_to_unit_box(old_vertices, vertices));
    }
    if (old_faces > 0) std::memcpy(faces, object.faces, sizeof(Face) * old_faces);
    if (loaded_vertices > 0) {
        std::memcpy(vertices + old_vertices, loaded.vertices.data(), sizeof(Float3) * loaded_vertices);
        const FileUnits loaded_units =
            fit_to_unit_box(static_cast<uint32_t>(loaded_vertices), vertices + old_vertices);
        if (!keep_old) units = loaded_units;
    }
    for (uint64_t j = 0; j < loaded_faces; ++j) {
        const Face& face = loaded.faces[j];
        faces[old_faces + j] = Face{face.a + old_vertices, face.b + old_vertices, face.c + old_vertices};
    }

    release_object_arrays(object, false);
    object.vertices = vertices;
    object.faces = faces;
    object.file_units = units;
    object.vertex_count = static_cast<uint32_t>(old_vertices + loaded_vertices);
    object.face_count = static_cast<uint32_t>(old_faces + loaded_faces);
    allocate_object_arrays(object, true, app.ui.feedback);

    // The kept file changes only with the object, and keeps its format, so a rebuild from
    // it ("cur object" at "file") always gives what this load showed.
    app.doc.object_file.data = std::move(*bytes);
    app.doc.object_file.format = format;
    app.doc.object_file.folder = folder;
    app.doc.object_file.ready.reset();
    app.doc.object_file.generation = ++app.doc.object_file_serial;
    app.backend->invalidate();
    return LoadResult{true, static_cast<uint32_t>(loaded_vertices), static_cast<uint32_t>(loaded_faces),
                      verdict.note};
}

void replace_or_merge_object(App& app, LoadMode mode) {
    const LoadResult result = load_object_file(app, mode);
    // Nothing loaded leaves the object, its edges and its analysis results as they were.
    if (!result.loaded) return;
    drop_mesh_edit_selection(app);
    if (mode == LoadMode::Replace) leave_bezier_surface(app);
    app.doc.object.merged_vertex_count = mode == LoadMode::Merge ? result.vertices : 0;
    prepare_object(app.doc.object, app.ui.controls.value(CTRL_TEX_MAPP), false, app.ui.feedback);
    show_load_note(app, result.note);
}

void replace_object_command(App& app) {
    const uint64_t file_before = app.doc.object_file.generation;
    replace_or_merge_object(app, LoadMode::Replace);
    // A file that replaced the object is what was last opened (unless Esc stopped the load
    // at its end: the scope then puts the old object back).
    if (app.doc.object_file.generation != file_before && !app.ui.feedback.cancelled())
        mark_object_saved(app, app.ui.object_dialog_path);
}

void merge_object_command(App& app) { replace_or_merge_object(app, LoadMode::Merge); }
