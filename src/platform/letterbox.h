// Showing the client image in a window of any size: scaled as large as fits with its
// aspect kept, centred, the rest black; and mapping window positions back.
#pragma once

namespace platform {

struct Letterbox {
    int x = 0, y = 0;  // top-left of the image inside the output
    int w = 0, h = 0;  // size of the image inside the output (0 when nothing fits)
};

// The largest rectangle of the image's aspect that fits an out_w x out_h output, centred.
Letterbox fit_letterbox(int out_w, int out_h, int image_w, int image_h);

// The client position under output position (px, py). Positions on the black bars map
// outside the image (negative or beyond its size), as a captured mouse does beyond the
// client area; false when the box is empty.
bool output_to_client(const Letterbox& box, int image_w, int image_h, int px, int py, int& cx, int& cy);

}  // namespace platform
