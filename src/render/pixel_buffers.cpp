/*
 * Obtains and releases the per-pixel buffers of a view, either the full set or only those sized by
 * the view. Both allocators hand back whatever they got, so a failed block shows up as a null
 * pointer and not as an error. Each set has its own release function, which also resets the
 * struct.
 */
#include "render/pixel_buffers.h"

#include "maps/maps.h"
#include "services/object_blocks.h"

namespace {
// The caller checks pixel_buffers_complete and says what failed, so no message here.
template <typename T>
T* commit(size_t bytes) {
    return static_cast<T*>(obtain_object_block(bytes, Feedback{}));
}
}  // namespace

// fur_layers leaves through the reference, outside the struct, so pixel_buffers_complete does not
// cover it and the caller tests it separately.
PixelBuffers allocate_pixel_buffers(int width, int height, uint8_t*& fur_layers) {
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    PixelBuffers b;
    b.width = width;
    b.height = height;
    b.handle_map = commit<uint8_t>(handle_map_bytes(width, height));
    fur_layers = commit<uint8_t>(FUR_LAYERS_BYTES);
    b.layer_count = commit<uint8_t>(w * h);
    b.aux_depth = commit<uint32_t>(4 * w * h);
    // Sizes are in bytes: four 4-byte elements per pixel, so 640 x 480 takes 16 * 307200 =
    // 4915200.
    b.zbuffer = commit<uint32_t>(16 * w * h);
    b.item = commit<uint32_t>(4 * w * h);
    b.shadow_mask = commit<uint8_t>(4 * w * h);
    b.curve_points = commit<Float3>(4000000);
    b.frame = commit<uint32_t>(4 * w * h + 16);
    return b;
}

// With curve_points left null, pixel_buffers_complete is false for this set until the caller fills
// that pointer in.
PixelBuffers allocate_view_buffers(int width, int height) {
    const size_t w = static_cast<size_t>(width), h = static_cast<size_t>(height);
    PixelBuffers b;
    b.width = width;
    b.height = height;
    b.handle_map = commit<uint8_t>(handle_map_bytes(width, height));
    b.layer_count = commit<uint8_t>(w * h);
    b.aux_depth = commit<uint32_t>(4 * w * h);
    b.zbuffer = commit<uint32_t>(16 * w * h);
    b.item = commit<uint32_t>(4 * w * h);
    b.shadow_mask = commit<uint8_t>(4 * w * h);
    b.frame = commit<uint32_t>(4 * w * h + 16);
    return b;
}

void release_view_buffers(PixelBuffers& b) {
    release_object_block(b.handle_map);
    release_object_block(b.layer_count);
    release_object_block(b.aux_depth);
    release_object_block(b.zbuffer);
    release_object_block(b.item);
    release_object_block(b.shadow_mask);
    release_object_block(b.frame);
    // The reset also clears curve_points, which is not released above: a caller that put one in
    // keeps its own copy.
    b = PixelBuffers{};
}

bool pixel_buffers_complete(const PixelBuffers& b) {
    return b.frame && b.zbuffer && b.aux_depth && b.layer_count && b.shadow_mask && b.item && b.handle_map &&
           b.curve_points;
}

void release_pixel_buffers(PixelBuffers& b) {
    release_object_block(b.handle_map);
    release_object_block(b.layer_count);
    release_object_block(b.aux_depth);
    release_object_block(b.zbuffer);
    release_object_block(b.item);
    release_object_block(b.shadow_mask);
    release_object_block(b.curve_points);
    release_object_block(b.frame);
    b = PixelBuffers{};
}
