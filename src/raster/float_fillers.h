// The per-pixel lit fillers: draw models 15 "Real Phongs Shading", 16 "Tex. with bilinear
// filtering + Phong", 17 "Glass like rendering", 18 "Glass + texture mapping rendering",
// 19 "Weighted transparency" and 21 "Fur rendering".
//
// Shared contract:
// - Inputs per vertex, in face order a, b, c: the ScreenPoint, the view normal (not
//   renormalized; view_vertex_normals), the float view depth (view z) and, for the textured
//   members, the TexCoord (u the column, v the row).
// - Buffers are W x H, pixel (x, y) at y * W + x; zbuffer holds floats (cleared to 6000.1),
//   four per pixel for model 19. frame pixels are 0x00RRGGBB; byte 3 of a written pixel
//   carries no colour.
// - A call writes only pixels of its band: rows [ymin, ymax), columns [xmin, xmax). Four
//   workers with the four quadrants may run side by side; a pixel gets the same value
//   whichever band draws it (fur hairs excepted: they keep FUR_MARGIN pixels inside the
//   band). A face is skipped only when its bounding box misses the band.
// - The normal is renormalized per pixel with a deterministic reciprocal square root
//   (float_lanes.h); d_i is the cosine with light i of light_shading_table, lit values are
//   per channel (blue, green, red) and the maximum over the three lights.
// - Models 15 to 19 shade four neighbouring pixels per SSE register (pixel_group.h), the
//   fur member one pixel with its channels in the lanes (its hairs may land on the next
//   pixels of the span). Every routine has a plain twin (suffix _plain) that gives the same
//   bits one value at a time; the tests compare them.
#pragma once

#include <cstdint>

#include "geometry/mesh_elements.h"
#include "maps/maps.h"
#include "raster/fillers.h"

// Rows [ymin, ymax) and columns [xmin, xmax) that one call may draw.
struct LayerCap;
// The light records spread over the four lanes of an SSE register (pixel_lighting.h).
struct Sse4;
template <class T>
struct GroupLights;

// The rows [ymin, ymax) and columns [xmin, xmax) one call may draw, and, when the frame
// limits the fragments a pixel takes (raster/layer_cap.h), the limit's state: the spans
// then draw only the pixels still open.
struct Quadrant {
    int32_t ymin, ymax, xmin, xmax;
    const LayerCap* layers = nullptr;
};

// Quadrant k of a W x H view: 0 top left, 1 top right, 2 bottom left, 3 bottom right,
// split at W >> 1 and H >> 1. Any other k (ALL_PARTS) gives the whole view.
Quadrant view_quadrant(int k, int width, int height);

constexpr uint32_t PHONG_SURFACE_COLOR = 0x00AA3333;  // blue 51, green 51, red 170
constexpr float LAYER_TOLERANCE = 1.1f;               // depths closer than this belong to one surface
constexpr float BILINEAR_LIMIT = 510.0f;              // largest coordinate of the bilinear fetch
// Model 19 weights by depth order 0..3, then any other fragment.
constexpr float LAYER_WEIGHTS[5] = {0.8f, 0.5f, 0.3f, 0.2f, 0.1f};
constexpr int FUR_STEP = 4;      // pixels per hair segment along the normal
constexpr int FUR_SEGMENTS = 7;  // segments at 4, 8, .., 28 pixels, from layers 0..6
constexpr int FUR_MARGIN = 2;    // pixels a hair keeps away from the band edge
// Largest fur texture coordinate used: 512 (the top of the coordinate range) still reads
// the following layer as the fur index allows, anything larger would read past the block.
constexpr float FUR_COORD_LIMIT = 512.0f;

// Model 15. Depth test and write. Per light: ((d * diffuse_half + ambient_half) + p) *
// surface colour, p = d^8 * specular, or p = d where aux_depth at the pixel lies within
// LAYER_TOLERANCE of the pixel depth (a null aux_depth reads as cleared, 6000.1); each
// channel at most 65535; byte = round(acc) >> 8.
void fill_phong_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                         const Quadrant& band, int width, uint32_t* frame, float* zbuffer,
                         const float* aux_depth, uint32_t surface_color, const LightShadingRecord lights[3]);
void fill_phong_triangle_plain(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                               const Quadrant& band, int width, uint32_t* frame, float* zbuffer,
                               const float* aux_depth, uint32_t surface_color,
                               const LightShadingRecord lights[3]);
// The same with the light records already spread over the lanes (load_group_lights of
// pixel_lighting.h), made once for all the faces of a pass instead of once per face.
void fill_phong_triangle_spread(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                                const Quadrant& band, int width, uint32_t* frame, float* zbuffer,
                                const float* aux_depth, uint32_t surface_color,
                                const GroupLights<Sse4>& lights);

// Model 16. Depth test and write. Per light dp = max(d, 0): dp * diffuse_half + dp^16 *
// specular; acc at most 255; byte = round(acc * bilinear texel) >> 8. The fetch clamps u
// and v to 0 .. 510 and never wraps.
void fill_phong_bilinear_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                                  const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame,
                                  float* zbuffer, const uint32_t* texture_map,
                                  const LightShadingRecord lights[3]);
void fill_phong_bilinear_triangle_plain(const ScreenPoint points[3], const Float3 normals[3],
                                        const float depths[3], const TexCoord tex[3], const Quadrant& band,
                                        int width, uint32_t* frame, float* zbuffer,
                                        const uint32_t* texture_map, const LightShadingRecord lights[3]);
// The same with the light records already spread over the lanes, as for model 15.
void fill_phong_bilinear_triangle_spread(const ScreenPoint points[3], const Float3 normals[3],
                                         const float depths[3], const TexCoord tex[3], const Quadrant& band,
                                         int width, uint32_t* frame, float* zbuffer,
                                         const uint32_t* texture_map, const GroupLights<Sse4>& lights);

// Model 17, after depth_prepass_triangle has left the nearest depth in zbuffer (read only).
// No depth test: every pixel adds, byte by byte saturating, min(255, max over lights of
// (d * diffuse_half + p) + ambient_half) with n.z made positive; p = d^8 * specular only on
// the front surface (the nearest depth within LAYER_TOLERANCE).
// The three adding fillers below take `copies`, the number of equal faces the call stands
// for: each pixel gains min(255, copies * its byte) per channel, as that many calls would
// add.
void fill_glass_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                         const Quadrant& band, int width, uint32_t* frame, const float* zbuffer,
                         const LightShadingRecord lights[3], uint32_t copies = 1);
void fill_glass_triangle_plain(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                               const Quadrant& band, int width, uint32_t* frame, const float* zbuffer,
                               const LightShadingRecord lights[3], uint32_t copies = 1);

// The same with the light records already spread over the lanes (load_group_lights of
// pixel_lighting.h), made once for all the faces of a pass instead of once per face.
void fill_glass_triangle_spread(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                                const Quadrant& band, int width, uint32_t* frame, const float* zbuffer,
                                const GroupLights<Sse4>& lights, uint32_t copies);

// Model 18, after the same pre-pass. No depth test: adds round(acc * bilinear texel) >> 8,
// acc = min(255, max over lights of (max(d, 0) * diffuse_half + p) + ambient_half), p =
// d^16 * specular on the front surface only.
void fill_glass_texture_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                                 const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame,
                                 const float* zbuffer, const uint32_t* texture_map,
                                 const LightShadingRecord lights[3], uint32_t copies = 1);
void fill_glass_texture_triangle_plain(const ScreenPoint points[3], const Float3 normals[3],
                                       const float depths[3], const TexCoord tex[3], const Quadrant& band,
                                       int width, uint32_t* frame, const float* zbuffer,
                                       const uint32_t* texture_map, const LightShadingRecord lights[3],
                                       uint32_t copies = 1);
// The same with the light records already spread over the lanes, as for model 17.
void fill_glass_texture_triangle_spread(const ScreenPoint points[3], const Float3 normals[3],
                                        const float depths[3], const TexCoord tex[3], const Quadrant& band,
                                        int width, uint32_t* frame, const float* zbuffer,
                                        const uint32_t* texture_map, const GroupLights<Sse4>& lights,
                                        uint32_t copies);

// Model 19, after nearest4_triangle has left the four nearest depths per pixel in zbuffer
// (element 4 * pixel + i, read only). Row 0 is never drawn. The depth order is the one slot
// within LAYER_TOLERANCE (none or several: "other"); light as model 18 with the power term
// for order 0 only; adds round(min(acc * texel * LAYER_WEIGHTS[order], 65535)) >> 8.
void fill_weighted_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                            const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame,
                            const float* zbuffer4, const uint32_t* texture_map,
                            const LightShadingRecord lights[3], uint32_t copies = 1);
void fill_weighted_triangle_plain(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                                  const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame,
                                  const float* zbuffer4, const uint32_t* texture_map,
                                  const LightShadingRecord lights[3], uint32_t copies = 1);
// The same with the light records already spread over the lanes, as for model 17.
void fill_weighted_triangle_spread(const ScreenPoint points[3], const Float3 normals[3],
                                   const float depths[3], const TexCoord tex[3], const Quadrant& band,
                                   int width, uint32_t* frame, const float* zbuffer4,
                                   const uint32_t* texture_map, const GroupLights<Sse4>& lights,
                                   uint32_t copies);

// Model 21 (the frame render clears the frame to white first). Float slopes use the
// reciprocal of dy and dx. Depth test and write; the surface pixel becomes
// min(255, max over lights of d * diffuse_half + d^8 * specular). After every surface pixel
// that passed, hair segments k = 1..7: b = fur_layers[(k - 1) * 262144 + floor(u) * 512 +
// floor(v)] (u, v clamped to 0 .. FUR_COORD_LIMIT); where b != 0 the pixel (x + round(4k
// n.x), y + round(4k n.y)), if inside the band shrunk by FUR_MARGIN (xmin + 2 < hx <=
// xmax - 2, likewise y), takes depth z + 4k n.z and colour b * 32 when nearer.
// fur_layers holds FUR_LAYER_COUNT layers; null draws the surface without hairs.
void fill_fur_triangle(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                       const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame,
                       float* zbuffer, const uint8_t* fur_layers, const LightShadingRecord lights[3]);
void fill_fur_triangle_plain(const ScreenPoint points[3], const Float3 normals[3], const float depths[3],
                             const TexCoord tex[3], const Quadrant& band, int width, uint32_t* frame,
                             float* zbuffer, const uint8_t* fur_layers, const LightShadingRecord lights[3]);
