// The "save obj." command: the object as shown, as "object.asc" and then "object.3ds" in
// the current directory.
#include <new>

#include "objfiles/objfiles.h"
#include "shell/app.h"

namespace {

constexpr const char* TOO_LARGE_FOR_3DS = "Object too large for 3DS: only object.asc written.";

}  // namespace

void save_object(App& app) {
    std::vector<uint8_t> file;
    try {
        file = build_asc_text(app.object);
    } catch (const std::bad_alloc&) {
        app.feedback.message_box("Memory fail.");
        return;
    }
    platform::write_whole_file("object.asc", file.data(), file.size());

    // Counts and indices of the 3DS format are 16-bit: a larger object would be written
    // with wrapped numbers, so it gets the ASC file alone.
    if (!fits_3ds_limits(app.object)) {
        app.feedback.message_box(TOO_LARGE_FOR_3DS);
        return;
    }
    try {
        file = build_3ds_image(app.object);
    } catch (const std::bad_alloc&) {
        app.feedback.message_box("Memory fail.");
        return;
    }
    platform::write_whole_file("object.3ds", file.data(), file.size());
}
