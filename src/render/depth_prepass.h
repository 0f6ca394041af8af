// Depth-only passes over the faces that run on the window thread before a raster pass:
// the nearest depth per pixel for draw models 17 and 18, the four nearest for model 19,
// and the layer count of model 20 (depth_peeling.h). They use the float-family setup of
// float_fillers.h over the whole view, never draw row 0, ignore "culling" and write no
// colour.
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"
#include "raster/fillers.h"
#include "raster/float_fillers.h"

// A placed view vertex on the screen: x and y rounded to nearest (ties to even) and
// saturated to 16 bits, the very points the raster pass hands to the fillers.
ScreenPoint placed_screen_point(const Float3& placed);

// Per pixel: zbuffer (one float per pixel) = min(stored, z).
void depth_prepass_triangle(const ScreenPoint points[3], const float depths[3], int width, int height,
                            float* zbuffer);

// The same within `band` (a tile or quadrant, and the frame's limit on fragments per
// pixel when it has one), its spans four pixels at a time; the plain twin walks the lit
// fillers' setup pixel by pixel. Both leave the same depths, bit for bit.
void nearest_depth_triangle_in(const ScreenPoint points[3], const float depths[3], int width,
                               const Quadrant& band, float* zbuffer);
void nearest_depth_triangle_in_plain(const ScreenPoint points[3], const float depths[3], int width,
                                     const Quadrant& band, float* zbuffer);

// One pixel of the four-nearest pass: z enters the four slots before the first slot it is
// smaller than (not at all when there is none), the last slot dropping out. Any slot
// contents, sorted or not, NaN or not, give the same result in both forms.
void insert_nearest4(float slots[4], float z);
void insert_nearest4_plain(float slots[4], float z);

// Per pixel the four floats at zbuffer4[4 * pixel] stay the four nearest depths seen so
// far, ascending; z enters before the first stored depth it is smaller than.
// The pass walks four pixels of a span at a time; the plain twin walks pixel by pixel with
// insert_nearest4_plain; both leave the same bits, within `band`.
void nearest4_triangle(const ScreenPoint points[3], const float depths[3], int width, int height,
                       float* zbuffer4);
void nearest4_triangle_in(const ScreenPoint points[3], const float depths[3], int width, const Quadrant& band,
                          float* zbuffer4);
void nearest4_triangle_plain(const ScreenPoint points[3], const float depths[3], int width,
                             const Quadrant& band, float* zbuffer4);

// Per covered pixel layer_count = min(255, count + 1).
void count_layers_triangle(const ScreenPoint points[3], int width, int height, uint8_t* layer_count);
// The same count over the pixels of `band` alone, a row's span at a time (the form above
// walks it pixel by pixel and is its reference); `amount` faces at once (count = min(255,
// count + amount)).
void count_layers_triangle_in(const ScreenPoint points[3], int width, const Quadrant& band,
                              uint8_t* layer_count, uint8_t amount = 1);

// The pre-pass of draw models 17 and 18 (nearest depth) or 19 (four nearest, when
// four_nearest) over every face in order, from the placed view_vertices. zbuffer must be
// cleared to 6000.1 first (4 * W * H floats for model 19).
void run_depth_prepass(const MeshObject& object, bool four_nearest, int width, int height, float* zbuffer);

// The same pass over the pixels of `band` alone (a quadrant of the view_quadrant split).
// Each pixel sees the faces in the same order and gets the same depths as in the
// whole-view pass, so the four quadrants together leave exactly its buffer, and a
// quadrant's worker may go on to shade its quadrant without waiting for the others.
void run_depth_prepass_in(const MeshObject& object, bool four_nearest, int width, const Quadrant& band,
                          float* zbuffer, bool keep_copies = false);

// One face of that pass within `band`, from its screen points and placed depths: for a
// caller that already knows which faces may cover the band.
void depth_prepass_face_in(const ScreenPoint points[3], const float depths[3], bool four_nearest, int width,
                           const Quadrant& band, float* zbuffer);
