// The draw-model table: the 22 models of control "dr. model", their names, the depth
// encoding each one keeps in ZBuffer and how its raster pass is split over workers.
#pragma once

#include <cstdint>

#include "maps/maps.h"

constexpr int DRAW_MODEL_COUNT = 22;
constexpr int DRAW_MODEL_NAME_LENGTH = 36;

// The models in the order of "dr. model" (the value of the control is the model).
enum class DrawModel : uint8_t {
    ShadowSpotLight,          //  0 "Shadow + spot light"
    Flat,                     //  1 "Flat Shading"
    Gouraud,                  //  2 "Gouraud Shading"
    EnvironmentMapping,       //  3 "Spherical Environment Mapping"
    BumpMapping,              //  4 "Bump Mapping"
    TextureMapping,           //  5 "Texture Maping"
    GouraudTexture,           //  6 "Gouraud Shading and Texture Mapping"
    DoubleTexture,            //  7 "Double Texture Mapping"
    BumpTexture,              //  8 "Bump and Texture Mapping Pararell"
    GouraudLine,              //  9 "Gouraud Shaded Line"
    FlatFloatDepth,           // 10 "Flat Shading with Float zBuffer"
    TexturedLineEnvironment,  // 11 "Textured Line - Env. Mapping"
    TexturedLine,             // 12 "Textured Line"
    SimpleLine,               // 13 "Simple line without z coord. interp."
    Nodes,                    // 14 "Nodes of object"
    Phong,                    // 15 "Real Phongs Shading"
    BilinearPhong,            // 16 "Tex. with bilinear filtering + Phong"
    Glass,                    // 17 "Glass like rendering"
    GlassTexture,             // 18 "Glass + texture mapping rendering"
    WeightedTransparency,     // 19 "Weighted transparency"
    DepthPeeling,             // 20 "Depth peeling transparency"
    Fur,                      // 21 "Fur rendering"
};
static_assert(int(DrawModel::Fur) + 1 == DRAW_MODEL_COUNT, "one name per model");

// The glass and weighted-transparency models (17 to 19) clear and pre-pass their depths
// quadrant by quadrant in their workers.
inline bool model_has_depth_prepass(DrawModel m) {
    return m == DrawModel::Glass || m == DrawModel::GlassTexture || m == DrawModel::WeightedTransparency;
}

// The name shown for a model: exactly 36 characters, blank-padded, zero-terminated. A
// value outside 0..21 gives 36 blanks.
const char* draw_model_name(int model);

// Models 9, 13 and 14 (the Gouraud line, the simple line and the nodes) neither read nor
// write ZBuffer, so their frames leave it as it is instead of clearing it.
inline bool model_keeps_depths(DrawModel m) {
    return m != DrawModel::GouraudLine && m != DrawModel::SimpleLine && m != DrawModel::Nodes;
}

// Models 0 to 8, 11 and 12 keep signed 24.8 / 22.10 depths (cleared to Z_CLEAR_FIXED);
// all others keep float view z (cleared to Z_CLEAR_FLOAT_BITS).
bool model_uses_integer_depth(DrawModel model);

// How the raster pass of a model runs: horizontal bands of the integer-depth face models
// and of model 10,
// tiles of the per-pixel lit models (one of each per worker), the four fixed quadrants of
// the fur (model 21: its hairs keep clear of the quadrant edges, so its pixels depend on
// where they lie), bands of full-width rows over the whole view for the line and point
// models (9, 11 to 14: each band draws every edge or vertex in its rows), one call on the
// window thread, or passes of its own (model 20).
enum class RasterSplit { Bands, Tiles, Quadrants, Rows, WindowThread, OwnPasses };
RasterSplit model_raster_split(DrawModel model);

// The maps a frame of the model reads (the light tables are always there): the program
// builds those that are still pending before it draws the frame.
MapSet maps_read_by_model(DrawModel model);
