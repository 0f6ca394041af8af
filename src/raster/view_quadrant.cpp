/*
 * Bit 0 of k selects the right half, bit 1 the lower; odd sizes give those the extra pixel.
 */
#include "raster/float_fillers.h"

Quadrant view_quadrant(int k, int width, int height) {
    const int32_t half_w = width >> 1, half_h = height >> 1;
    switch (k) {
    case 0: return Quadrant{0, half_h, 0, half_w};
    case 1: return Quadrant{0, half_h, half_w, width};
    case 2: return Quadrant{half_h, height, 0, half_w};
    case 3: return Quadrant{half_h, height, half_w, width};
    default: return Quadrant{0, height, 0, width};
    }
}
