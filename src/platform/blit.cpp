// Copies into the client image, cut to its bounds. Both the source rectangle and the
// destination are clipped together, so a source position that is cut off on one side
// shifts the copy exactly as much as the destination does.
#include <algorithm>
#include <cstring>

#include "platform/platform.h"

namespace platform {

void blit(ClientImage& image, const uint32_t* src, int src_stride, int src_x, int src_y, int w, int h,
          int dst_x, int dst_y) {
    if (!src || w <= 0 || h <= 0 || image.width <= 0 || image.height <= 0) return;
    // 64-bit arithmetic: the positions come from callers and may sit far outside.
    int64_t x0 = dst_x, y0 = dst_y, x1 = int64_t(dst_x) + w, y1 = int64_t(dst_y) + h;
    int64_t cx0 = std::max<int64_t>(x0, 0), cy0 = std::max<int64_t>(y0, 0);
    int64_t cx1 = std::min<int64_t>(x1, image.width), cy1 = std::min<int64_t>(y1, image.height);
    if (cx0 >= cx1 || cy0 >= cy1) return;
    int64_t sx = int64_t(src_x) + (cx0 - x0);
    int64_t sy = int64_t(src_y) + (cy0 - y0);
    size_t row_bytes = size_t(cx1 - cx0) * sizeof(uint32_t);
    for (int64_t y = cy0; y < cy1; ++y) {
        const uint32_t* from = src + (sy + (y - cy0)) * src_stride + sx;
        uint32_t* to = image.pixels.data() + y * image.width + cx0;
        std::memcpy(to, from, row_bytes);
    }
}

void Backend::fill_rect(int x, int y, int w, int h, uint32_t colour) {
    if (w <= 0 || h <= 0) return;
    int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    int64_t x1 = std::min<int64_t>(int64_t(x) + w, image_.width);
    int64_t y1 = std::min<int64_t>(int64_t(y) + h, image_.height);
    if (x0 >= x1 || y0 >= y1) return;
    for (int64_t row = y0; row < y1; ++row) {
        uint32_t* line = image_.pixels.data() + row * image_.width;
        std::fill(line + x0, line + x1, colour);
    }
    dirty_ = true;
}

}  // namespace platform
