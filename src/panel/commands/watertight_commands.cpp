// Orient and close holes: the passes of mesh/watertight.h and what they say.
#include "panel/commands/watertight_commands.h"

#include "mesh/object_storage.h"
#include "mesh/prepare_object.h"
#include "panel/commands/pass_report.h"
#include "panel/app.h"

namespace {

// After either pass: positions stay where they are (no new vertex, no moved one), so the
// fit to the unit box is not run again; every derived array is rebuilt for the new faces.
void finish(App& app, bool changed, const std::string& status) {
    if (changed) {
        allocate_object_arrays(app.doc.object, true, app.ui.feedback);
        prepare_derived_arrays(app.doc.object, app.ui.controls.value(CTRL_TEX_MAPP), false, app.ui.feedback);
    }
    report_pass(app, status);
}

}  // namespace

std::string orient_status(const OrientResult& r) {
    std::string text = "Orient: flipped " + count_of(r.flipped_faces, "face", "faces") + " in " +
                       std::to_string(r.changed_components) + " of " +
                       count_of(r.components, "component", "components");
    if (r.misoriented_edges)
        text += ", " + count_of(r.misoriented_edges, "edge", "edges") + " left misoriented";
    return text;
}

std::string close_holes_status(const CloseHolesResult& r) {
    std::string text = "Close holes: closed " + count_of(r.holes_closed, "hole", "holes") + " with " +
                       count_of(r.faces_added, "face", "faces");
    if (r.seam_edges) text += ", stitched " + count_of(r.seam_edges, "seam edge", "seam edges");
    if (r.misoriented_seams) text += " (" + std::to_string(r.misoriented_seams) + " misoriented)";
    if (r.holes_left) text += ", " + std::to_string(r.holes_left) + " left open";
    return text;
}

void orient_command(App& app) {
    OrientResult result;
    if (!orient_faces(app.doc.object, result, app.ui.feedback)) return;
    finish(app, result.flipped_faces != 0, orient_status(result));
}

void close_holes_command(App& app) {
    const int limit = app.ui.input.command_argument;
    CloseHolesResult result;
    if (!close_holes(app.doc.object, limit > 0 ? uint32_t(limit) : 0, result, app.ui.feedback)) return;
    finish(app, result.faces_added != 0 || result.seam_edges != 0, close_holes_status(result));
}
