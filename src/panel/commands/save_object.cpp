// The "save obj." command: the object as shown, as "object.asc" and "object.3ds" in the
// current directory. Both files are put in place together or not at all, so the two
// never describe different objects.
#include "panel/commands/save_object.h"

#include <filesystem>
#include <new>
#include <string>

#include "objfiles/objfiles.h"
#include "panel/unsaved_changes.h"
#include "panel/app.h"

namespace {

constexpr const char* NOTHING_TO_SAVE =
    "Nothing to save: the object is empty; object.asc and object.3ds kept.";
constexpr const char* TOO_LARGE_FOR_3DS = "Object too large for 3DS: only object.asc written.";

// "Saved <what> in <folder>", the folder shortened from the left to "..." and its last
// characters when the whole line would not fit on the status line.
std::string saved_text(const std::string& what) {
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error) folder = "the current folder";
    const std::string head = "Saved " + what + " in ";
    const size_t room = STATUS_LINE_CHARS - head.size();
    if (folder.size() > room) folder = "..." + folder.substr(folder.size() - (room - 3));
    return head + folder;
}

// The report stays on the status line until the next key or click.
void report(App& app, const std::string& text) {
    app.ui.feedback.status(text.c_str());
    app.ui.status_note_shown = true;
}

}  // namespace

void save_object(App& app) {
    // An empty object (after a failed load, say) would replace good files with nothing.
    if (app.doc.object.vertex_count == 0 || !app.doc.object.view_vertices) {
        app.ui.feedback.message_box(NOTHING_TO_SAVE);
        return;
    }
    std::vector<uint8_t> asc, image;
    // Counts and indices of the 3DS format are 16-bit: a larger object would be written
    // with wrapped numbers, so it gets the ASC file alone.
    const bool with_3ds = fits_3ds_limits(app.doc.object);
    try {
        asc = build_asc_text(app.doc.object);
        if (with_3ds) image = build_3ds_image(app.doc.object);
    } catch (const std::bad_alloc&) {
        app.ui.feedback.message_box("Memory fail.");
        return;
    }
    std::vector<platform::FileToWrite> files = {{"object.asc", asc.data(), asc.size()}};
    if (with_3ds) files.push_back({"object.3ds", image.data(), image.size()});
    std::string reason;
    if (!platform::write_files_together(files, reason)) {
        const std::string text = "Save failed, object.asc and object.3ds kept: " + reason;
        app.ui.feedback.message_box(text.c_str());
        report(app, "Save failed: " + reason);
        return;
    }
    mark_object_saved(app);
    if (!with_3ds) app.ui.feedback.message_box(TOO_LARGE_FOR_3DS);
    report(app, saved_text(with_3ds ? "object.asc and object.3ds" : "object.asc"));
}
