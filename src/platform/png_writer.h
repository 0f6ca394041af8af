// Writing the client image as a PNG file (the headless `snapshot` command, the one-shot
// pictures).
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"

namespace platform {

// Writes `image` as an 8-bit RGB PNG (no alpha; each pixel's 0x00RRGGBB gives red,
// green, blue). Returns false, leaving no partial file behind, when the image is empty or
// the file can't be written.
bool write_png_rgb(const std::string& path, const ClientImage& image);

// Runs job(0) .. job(n - 1), in any order and on any threads, and returns when all are done.
using ShareRunner = std::function<void(int n, const std::function<void(int)>& job)>;

// Rows per strip of write_png_rgb_in_strips.
constexpr int PNG_STRIP_ROWS = 64;

// As write_png_rgb, with the rows compressed in strips of PNG_STRIP_ROWS, each on its own
// (one IDAT chunk per strip, one zlib stream over all), through `run`: a picture for a
// batch costs a share of the compression on each worker. The file decodes to the pixels
// write_png_rgb writes; its bytes depend only on the image, not on how `run` shares it.
bool write_png_rgb_in_strips(const std::string& path, const ClientImage& image, const ShareRunner& run);

}  // namespace platform
