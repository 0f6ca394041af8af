// The "X" key command: a RAW 512 x 512 texture chosen in an open-file dialog.
#include "panel/commands/load_raw_texture.h"

#include <vector>

#include "maps/map_generators.h"
#include "objfiles/read_raw_texture.h"
#include "platform/platform.h"
#include "panel/app.h"

void load_raw_texture(App& app) {
    static const std::vector<platform::FileFilter> filters = {
        {"raw file 512X512 (*.raw)", "*.raw"},
        {"All files (*.*)", "*.*"},
    };
    const auto path = app.backend->open_file_dialog(filters, app.ui.texture_dialog_path);
    if (!path) return;

    const auto data = platform::read_whole_file(*path);
    // A texture from a file replaces the start-up one, which must then not come later.
    ensure_maps(*app.view.maps, MAP_TEXTURE);
    if (!data || !copy_raw_texture(data->data(), data->size(), app.view.maps->texture_map)) {
        app.backend->message_box("Not an RAW 512X512 file or read error.");
        return;
    }
    app.backend->invalidate();
}
