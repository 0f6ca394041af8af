/*
 * Answers what the renderer must know about a draw model from its number alone: a name from a
 * table, the depth encoding and raster split from range tests, and the maps from a switch. The
 * functions share no mutable state and can be called in any order. Names and range tests rely on
 * the order of the enum, so moving or inserting a model means rechecking both.
 */
#include "render/draw_models.h"

namespace {

// Each name is a 36-character record, blank-padded.
constexpr char MODEL_NAMES[DRAW_MODEL_COUNT][DRAW_MODEL_NAME_LENGTH + 1] = {
    "Shadow + spot light                 ", "Flat Shading                        ",
    "Gouraud Shading                     ", "Spherical Environment Mapping       ",
    "Bump Mapping                        ", "Texture Maping                      ",
    "Gouraud Shading and Texture Mapping ", "Double Texture Mapping              ",
    "Bump and Texture Mapping Pararell   ", "Gouraud Shaded Line                 ",
    "Flat Shading with Float zBuffer     ", "Textured Line - Env. Mapping        ",
    "Textured Line                       ", "Simple line without z coord. interp.",
    "Nodes of object                     ", "Real Phongs Shading                 ",
    "Tex. with bilinear filtering + Phong", "Glass like rendering                ",
    "Glass + texture mapping rendering   ", "Weighted transparency               ",
    "Depth peeling transparency          ", "Fur rendering                       ",
};

// A literal shorter than 36 characters is filled up with zeros, as is a missing row, so a zero
// before the terminator reveals either at compile time.
constexpr bool every_name_is_full() {
    for (const auto& name : MODEL_NAMES)
        for (int i = 0; i < DRAW_MODEL_NAME_LENGTH; ++i)
            if (name[i] == '\0') return false;
    return true;
}
static_assert(every_name_is_full(), "every model name is padded to 36 characters");

constexpr char BLANK_NAME[DRAW_MODEL_NAME_LENGTH + 1] = "                                    ";

}  // namespace

// The pointer refers to static storage and stays valid; -1 and 22 both give the blank name.
const char* draw_model_name(int model) {
    if (model < 0 || model >= DRAW_MODEL_COUNT) return BLANK_NAME;
    return MODEL_NAMES[model];
}

// The range test covers 0 to 8; 9 and 10 lie between it and the two textured line models and give
// false.
bool model_uses_integer_depth(DrawModel model) {
    return model <= DrawModel::BumpTexture || model == DrawModel::TexturedLineEnvironment ||
           model == DrawModel::TexturedLine;
}

// The order of the tests matters: model 10 must be taken out before the test up to Nodes, which
// would otherwise give it Rows. What falls through to Tiles is 15 to 19.
RasterSplit model_raster_split(DrawModel model) {
    if (model <= DrawModel::BumpTexture || model == DrawModel::FlatFloatDepth) return RasterSplit::Bands;
    if (model <= DrawModel::Nodes) return RasterSplit::Rows;
    if (model == DrawModel::DepthPeeling) return RasterSplit::OwnPasses;
    if (model == DrawModel::Fur) return RasterSplit::Quadrants;
    return RasterSplit::Tiles;
}

MapSet maps_read_by_model(DrawModel model) {
    switch (model) {
    case DrawModel::ShadowSpotLight: return MAP_TEXTURE;  // the floor
    case DrawModel::Flat:
    case DrawModel::Gouraud:
    case DrawModel::GouraudLine:
    case DrawModel::FlatFloatDepth: return MAP_LIGHT;
    case DrawModel::EnvironmentMapping:
    case DrawModel::TexturedLineEnvironment: return MAP_ENVIRONMENT;
    case DrawModel::BumpMapping: return MAP_ENVIRONMENT | MAP_BUMP;
    case DrawModel::TextureMapping:
    case DrawModel::TexturedLine:
    case DrawModel::BilinearPhong:
    case DrawModel::GlassTexture:
    case DrawModel::WeightedTransparency:
    case DrawModel::DepthPeeling: return MAP_TEXTURE;
    case DrawModel::GouraudTexture: return MAP_LIGHT | MAP_TEXTURE;
    case DrawModel::DoubleTexture: return MAP_ENVIRONMENT | MAP_TEXTURE;
    case DrawModel::BumpTexture: return MAP_ENVIRONMENT | MAP_BUMP | MAP_TEXTURE;
    case DrawModel::SimpleLine:
    case DrawModel::Nodes:
    case DrawModel::Phong:
    case DrawModel::Glass: return 0;
    case DrawModel::Fur: return MAP_FUR;
    }
    // Reached only by a value that no case names; asking for all maps avoids leaving one unbuilt.
    return MAP_ALL;
}
