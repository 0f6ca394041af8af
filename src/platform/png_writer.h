// Writing the client image as a PNG file (the headless `snapshot` command).
#pragma once

#include <string>

#include "platform/platform.h"

namespace platform {

// Writes `image` as an 8-bit RGB PNG (no alpha; each pixel's 0x00RRGGBB gives red,
// green, blue). Returns false, leaving no partial file behind, when the image is empty or
// the file can't be written.
bool write_png_rgb(const std::string& path, const ClientImage& image);

}  // namespace platform
