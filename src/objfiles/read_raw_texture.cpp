// Loading a RAW 512 x 512 texture chosen in an open-file dialog.
#include "objfiles/read_raw_texture.h"

#include <vector>

#include "maps/maps.h"
#include "platform/platform.h"
#include "shell/app.h"

static_assert(RAW_TEXTURE_BYTES == 3 * static_cast<size_t>(MAP_TEXELS),
              "one file pixel of 3 bytes per texel");

bool copy_raw_texture(const uint8_t* data, size_t size, uint32_t* texture_map) {
    if (data == nullptr || size < RAW_TEXTURE_BYTES) return false;
    for (size_t t = 0; t < static_cast<size_t>(MAP_TEXELS); ++t) {
        const uint8_t* pixel = data + 3 * t;
        texture_map[t] = static_cast<uint32_t>(pixel[0]) | (static_cast<uint32_t>(pixel[1]) << 8) |
                         (static_cast<uint32_t>(pixel[2]) << 16);
    }
    return true;
}

void load_raw_texture(App& app) {
    static const std::vector<platform::FileFilter> filters = {
        {"raw file 512X512 (*.raw)", "*.raw"},
        {"All files (*.*)", "*.*"},
    };
    const auto path = app.backend->open_file_dialog(filters, app.texture_dialog_path);
    if (!path) return;

    const auto data = platform::read_whole_file(*path);
    if (!data || !copy_raw_texture(data->data(), data->size(), app.maps->texture_map)) {
        app.backend->message_box("Not an RAW 512X512 file or read error.");
        return;
    }
    app.backend->invalidate();
}
