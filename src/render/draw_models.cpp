#include "render/draw_models.h"

namespace {

// Each name is a 36-character record, blank-padded.
constexpr char MODEL_NAMES[DRAW_MODEL_COUNT][DRAW_MODEL_NAME_LENGTH + 1] = {
    "Shadow + spot light                 ",
    "Flat Shading                        ",
    "Gouraud Shading                     ",
    "Spherical Environment Mapping       ",
    "Bump Mapping                        ",
    "Texture Maping                      ",
    "Gouraud Shading and Texture Mapping ",
    "Double Texture Mapping              ",
    "Bump and Texture Mapping Pararell   ",
    "Gouraud Shaded Line                 ",
    "Flat Shading with Float zBuffer     ",
    "Textured Line - Env. Mapping        ",
    "Textured Line                       ",
    "Simple line without z coord. interp.",
    "Nodes of object                     ",
    "Real Phongs Shading                 ",
    "Tex. with bilinear filtering + Phong",
    "Glass like rendering                ",
    "Glass + texture mapping rendering   ",
    "Weighted transparency               ",
    "Depth peeling transparency          ",
    "Fur rendering                       ",
};

constexpr bool every_name_is_full() {
    for (const auto& name : MODEL_NAMES)
        for (int i = 0; i < DRAW_MODEL_NAME_LENGTH; ++i)
            if (name[i] == '\0') return false;
    return true;
}
static_assert(every_name_is_full(), "every model name is padded to 36 characters");

constexpr char BLANK_NAME[DRAW_MODEL_NAME_LENGTH + 1] = "                                    ";

}  // namespace

const char* draw_model_name(int model) {
    if (model < 0 || model >= DRAW_MODEL_COUNT) return BLANK_NAME;
    return MODEL_NAMES[model];
}

bool model_uses_integer_depth(int model) {
    return (model >= 0 && model <= 8) || model == 11 || model == 12;
}

RasterSplit model_raster_split(int model) {
    if (model >= 0 && model <= 8) return RasterSplit::TwoBands;
    if (model >= 9 && model <= 14) return RasterSplit::WindowThread;
    if (model == 20) return RasterSplit::OwnPasses;
    return RasterSplit::FourQuadrants;
}
