// One row run of the Gouraud line, the three colour channels in the lanes of one register.
#include "raster/gouraud_run_lanes.h"
#include "raster/integer_fillers.h"

void draw_gouraud_run(int y, int a, int b, float colour[3], const float step[3], uint32_t* frame, int width) {
    int first, end;
    gouraud_run_columns(a, b, width, first, end);
    if (first >= end) return;
    __m128 c = _mm_setr_ps(colour[0], colour[1], colour[2], 0.0f);
    gouraud_run_lanes(frame + static_cast<int64_t>(y) * width, first, end, c,
                      _mm_setr_ps(step[0], step[1], step[2], 0.0f));
    alignas(16) float out[4];
    _mm_store_ps(out, c);
    colour[0] = out[0];
    colour[1] = out[1];
    colour[2] = out[2];
}
