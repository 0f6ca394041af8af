// Aspect-keeping fit of the client image into the window (see letterbox.h).
#include "platform/letterbox.h"

#include <cstdint>

namespace platform {

namespace {
int64_t floor_div(int64_t a, int64_t b) {
    int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}
}  // namespace

Letterbox fit_letterbox(int out_w, int out_h, int image_w, int image_h) {
    Letterbox box;
    if (out_w <= 0 || out_h <= 0 || image_w <= 0 || image_h <= 0) return box;
    // Compare out_w / image_w with out_h / image_h without rounding.
    if (int64_t(out_w) * image_h <= int64_t(out_h) * image_w) {
        box.w = out_w;
        box.h = int(int64_t(out_w) * image_h / image_w);
    } else {
        box.h = out_h;
        box.w = int(int64_t(out_h) * image_w / image_h);
    }
    box.x = (out_w - box.w) / 2;
    box.y = (out_h - box.h) / 2;
    return box;
}

bool output_to_client(const Letterbox& box, int image_w, int image_h, int px, int py, int& cx, int& cy) {
    if (box.w <= 0 || box.h <= 0) return false;
    cx = int(floor_div((int64_t(px) - box.x) * image_w, box.w));
    cy = int(floor_div((int64_t(py) - box.y) * image_h, box.h));
    return true;
}

}  // namespace platform
