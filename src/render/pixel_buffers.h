// Per-pixel buffers of the view, committed once at start and never resized.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mesh/mesh_object.h"

constexpr uint32_t Z_CLEAR_FIXED = 0x13880000;
constexpr uint32_t Z_CLEAR_FLOAT_BITS = 0x45BB80CD;  // 6000.1f

struct PixelBuffers {
    int width = 0;                   // view_width
    int height = 0;                  // view_height
    uint32_t* frame = nullptr;       // FrameBuffer, W*H, 0x00RRGGBB
    uint32_t* zbuffer = nullptr;     // ZBuffer, 4*W*H elements (int or float bits)
    uint32_t* aux_depth = nullptr;   // AuxDepthBuffer, W*H
    uint8_t* layer_count = nullptr;  // LayerCountBuffer, W*H
    uint8_t* shadow_mask = nullptr;  // ShadowMask, 4*W*H bytes (one byte used per pixel)
    uint32_t* item = nullptr;        // ItemBuffer, W*H
    uint8_t* handle_map = nullptr;   // HandleMap, 2 bits per pixel, W*H/4 + 200 bytes
    Float3* curve_points = nullptr;  // CurvePoints, 4,000,000 bytes
};

// HandleMap bytes for a W x H view: two bits per pixel and 200 bytes of slack.
inline size_t handle_map_bytes(int width, int height) {
    return static_cast<size_t>(width) * static_cast<size_t>(height) / 4 + 200;
}

// Commits the buffers for a W x H view (and fur_layers of FUR_LAYERS_BYTES), in the
// order HandleMap, FurLayers, LayerCountBuffer, AuxDepthBuffer, ZBuffer, ItemBuffer,
// ShadowMask, CurvePoints, then FrameBuffer. Never released.
PixelBuffers allocate_pixel_buffers(int width, int height, uint8_t*& fur_layers);
// The buffers sized by the view, all but CurvePoints (left nullptr), for a new view size;
// released again with release_view_buffers.
PixelBuffers allocate_view_buffers(int width, int height);
void release_view_buffers(PixelBuffers& buffers);
// True when every buffer was obtained.
bool pixel_buffers_complete(const PixelBuffers& buffers);
// For tests and benchmarks that build several views (fur_layers is released by its owner).
void release_pixel_buffers(PixelBuffers& buffers);
