#include "render/draw_models.h"
#include "render/rasterize_faces.h"

RasterBand raster_band(DrawModel model, int k, int width, int height) {
    const int16_t w = static_cast<int16_t>(width), h = static_cast<int16_t>(height);
    const int16_t half_w = static_cast<int16_t>(width >> 1), half_h = static_cast<int16_t>(height >> 1);
    switch (model_raster_split(model)) {
    case RasterSplit::TwoBands: {
        int16_t ymin = static_cast<int16_t>(k * half_h);
        return RasterBand{ymin, static_cast<int16_t>(ymin + half_h), 0, w};
    }
    case RasterSplit::FourQuadrants: {
        int16_t ymin = (k >= 2) ? half_h : int16_t(0);
        int16_t ymax = (k >= 2) ? h : half_h;
        int16_t xmin = (k & 1) ? half_w : int16_t(0);
        int16_t xmax = (k & 1) ? w : half_w;
        return RasterBand{ymin, ymax, xmin, xmax};
    }
    case RasterSplit::WindowThread:
    case RasterSplit::OwnPasses:
        break;
    }
    return RasterBand{0, h, 0, w};
}
