// The draw-model table: the 22 models of control "dr. model", their names, the depth
// encoding each one keeps in ZBuffer and how its raster pass is split over workers.
#pragma once

#include <cstdint>

constexpr int DRAW_MODEL_COUNT = 22;
constexpr int DRAW_MODEL_NAME_LENGTH = 36;

// The name shown for a model: exactly 36 characters, blank-padded, zero-terminated. A
// value outside 0..21 gives 36 blanks.
const char* draw_model_name(int model);

// Models 0 to 8, 11 and 12 keep signed 24.8 / 22.10 depths (cleared to Z_CLEAR_FIXED);
// all others keep float view z (cleared to Z_CLEAR_FLOAT_BITS).
bool model_uses_integer_depth(int model);

// How the raster pass of a model runs: two horizontal bands, four quadrants, one call on
// the window thread, or passes of its own (model 20).
enum class RasterSplit { TwoBands, FourQuadrants, WindowThread, OwnPasses };
RasterSplit model_raster_split(int model);
