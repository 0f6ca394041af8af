// "Save as": STL, PLY or OBJ, chosen by the name's extension.
#include "panel/commands/save_object_as.h"

#include <sys/stat.h>

#include <algorithm>
#include <new>
#include <string>

#include "objfiles/mesh_files.h"
#include "panel/unsaved_changes.h"
#include "panel/app.h"

namespace {

bool file_exists(const std::string& path) {
    // True for anything that stat finds, a directory included; a path that can't be examined
    // counts as absent.
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// The last part of a path, shortened from the left to fit the status line after `head`.
std::string shown_name(const std::string& path, size_t room) {
    std::string name = path;
    // Three characters of the room go to the dots, so room must be at least 3. With room 10,
    // "/m/long/torus.stl" keeps its last 7 characters and becomes "...rus.stl".
    if (name.size() > room) name = "..." + name.substr(name.size() - (room - 3));
    return name;
}

void report(App& app, const std::string& text) {
    app.ui.feedback.status(text.c_str());
    app.ui.status_note_shown = true;
}

}  // namespace

std::vector<platform::FileFilter> save_file_filters() {
    return {{"STL binary (*.stl)", "*.stl"}, {"PLY binary (*.ply)", "*.ply"}, {"OBJ text (*.obj)", "*.obj"}};
}

std::vector<platform::FileFilter> save_file_filters_for(const std::string& proposal) {
    std::vector<platform::FileFilter> filters = save_file_filters();
    const size_t dot = proposal.find_last_of('.');
    const std::string extension = dot == std::string::npos ? "" : "*" + proposal.substr(dot);
    // The partition is stable, so the other types keep their order: "/m/a.ply" gives PLY, STL,
    // OBJ. The comparison is exact, and when nothing matches the list stays STL, PLY, OBJ.
    std::stable_partition(filters.begin(), filters.end(),
                          [&](const platform::FileFilter& f) { return extension == f.pattern; });
    return filters;
}

std::string save_proposal(const std::string& document_path) {
    if (document_path.empty()) return "";
    const size_t slash = document_path.find_last_of('/');
    const size_t dot = document_path.find_last_of('.');
    // A dot in a folder name, or one that opens the file name after a slash, starts no extension:
    // "/a.b/torus" becomes "/a.b/torus.stl" and "/m/.torus" becomes "/m/.torus.stl".
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
    MeshFileFormat format;
    if (has_extension && save_format_for_path(document_path, format)) return document_path;
    return (has_extension ? document_path.substr(0, dot) : document_path) + ".stl";
}

std::string with_default_extension(const std::string& path, const char* pattern) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    // A path ending in a slash has no name to complete, and any dot in the last part counts as an
    // extension; both come back unchanged.
    if (name.empty() || (dot != std::string::npos && (slash == std::string::npos || dot > slash)))
        return path;
    const std::string p = pattern ? pattern : "";
    // Only a pattern of the form "*." plus at least one character is used, without its star:
    // "/m/torus" with "*.ply" gives "/m/torus.ply". A null pattern adds nothing.
    return p.size() > 2 && p[0] == '*' && p[1] == '.' ? path + p.substr(1) : path;
}

void save_object_as(App& app) {
    // The open file's folder and name; the type it has (or STL) first in the list.
    const std::string proposal = save_proposal(app.doc.path);
    if (!proposal.empty()) app.ui.save_dialog_path = proposal;
    const std::vector<platform::FileFilter> filters = save_file_filters_for(app.ui.save_dialog_path);
    const std::optional<std::string> chosen = app.backend->save_file_dialog(filters, app.ui.save_dialog_path);
    if (!chosen) return;
    // A name without an extension takes the type the dialog offered first; the dialog
    // asked before replacing the name it was given, not this one, so an existing file of
    // the completed name is left alone.
    const std::string path = with_default_extension(*chosen, filters.front().pattern);
    // The paths differ only when an extension was added, so a name the user gave in full is not
    // stopped here.
    if (path != *chosen && file_exists(path)) {
        const std::string text = "Not saved: " + path + " exists; give its whole name to replace it.";
        app.ui.feedback.message_box(text.c_str());
        return;
    }
    // The result can be ignored, since the call tells the user about each outcome itself.
    save_object_to(app, path);
}

bool save_object_to(App& app, const std::string& path_name) {
    const std::string* path = &path_name;
    MeshFileFormat format;
    if (!save_format_for_path(*path, format)) {
        app.ui.feedback.message_box("Not saved: the file name must end in .stl, .ply or .obj.");
        return false;
    }
    const MeshObject& object = app.doc.object;
    // Vertices without faces can be saved; a face count above zero with no face array can't.
    if (object.vertex_count == 0 || !object.vertices || (object.face_count > 0 && !object.faces)) {
        app.ui.feedback.message_box("Nothing to save: the object is empty.");
        return false;
    }

    std::vector<uint8_t> image;
    // The whole file is built in memory before the disk is touched, so running out of memory here
    // leaves an existing file as it was.
    try {
        const Float3* v = object.vertices;
        const Face* f = object.faces;
        const uint32_t vn = object.vertex_count, fn = object.faces ? object.face_count : 0;
        if (format == MeshFileFormat::Stl) {
            image = build_stl_binary(v, vn, f, fn);
        } else if (format == MeshFileFormat::Ply) {
            image = build_ply_binary(v, vn, f, fn);
        } else {
            image = build_obj_text(v, vn, f, fn);
        }
    } catch (const std::bad_alloc&) {
        app.ui.feedback.message_box("Memory fail.");
        return false;
    }

    // Looked up before the write, so that the failure message speaks of an old file only when
    // there was one.
    const bool existed = file_exists(*path);
    std::string reason;
    if (!platform::write_files_together({{*path, image.data(), image.size()}}, reason)) {
        // The reason starts with the path, which may be of any length.
        reason = with_long_words_shortened(reason);
        const std::string text =
            std::string("Save failed") + (existed ? ", the old file kept: " : ": ") + reason;
        app.ui.feedback.message_box(text.c_str());
        report(app, "Save failed: " + reason);
        return false;
    }
    // Reached only after a successful write, so a failed save leaves the object marked as it was.
    mark_object_saved(app, *path);
    const std::string head = std::string("Saved as ") + mesh_format_name(format) + ": ";
    // The name gets the room the opening words leave, so the two together fit the status line.
    report(app, head + shown_name(*path, STATUS_LINE_CHARS - head.size()));
    return true;
}
