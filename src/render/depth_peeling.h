// Draw model 20 "Depth peeling transparency": every surface over a pixel adds its lit
// texel into the frame, weighted by its depth rank: the nearest at 1.0 with highlights,
// each deeper one a tenth less, the tenth and beyond not at all.
//
// Per frame: a counting pass fills LayerCountBuffer (surfaces per pixel, saturating at
// 255); one FragmentStore of float depths is obtained, sized from those counts; every
// covered pixel gets a contiguous list in it, in pixel order, its start kept in
// AuxDepthBuffer; the workers, one per tile of rows, insert every fragment's depth into its
// pixel's sorted list (pass 1) and then shade every fragment by its rank (pass 2); the
// store is released before the call returns.
//
// Only the ten nearest depths of a pixel can ever give a rank (a fragment not found among
// them is skipped), so a list keeps min(count, PEEL_LIST_LIMIT) slots: the same pixels as
// a list of `count` slots, with the store bounded by 10 slots per pixel however many
// surfaces a view stacks.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "maps/maps.h"
#include "mesh/mesh_object.h"
#include "raster/fillers.h"
#include "raster/float_fillers.h"
#include "services/feedback.h"

constexpr uint32_t FRAGMENT_EMPTY_BITS = 0x476A601A;  // 60000.1f, an empty slot
constexpr float FRAGMENT_EMPTY = 60000.1f;
constexpr int PEEL_LIST_LIMIT = 10;                // slots a pixel's list keeps at most
constexpr uint32_t NO_FRAGMENT_LIST = 0xFFFFFFFF;  // AuxDepthBuffer of an uncovered pixel

// Slots of one pixel's list for its layer count.
inline uint32_t fragment_list_length(uint8_t count) {
    return count < PEEL_LIST_LIMIT ? count : PEEL_LIST_LIMIT;
}

struct FragmentStoreCache;

// What the passes of one frame read and write. The object's view_vertices are placed on
// the screen; faces, view_vertex_normals and tex_coords are read. list_starts is
// AuxDepthBuffer (slot index of each pixel's list in store).
struct PeelingFrame {
    const MeshObject* object = nullptr;
    int width = 0, height = 0;
    uint32_t* frame = nullptr;
    uint8_t* layer_count = nullptr;
    uint32_t* list_starts = nullptr;
    float* store = nullptr;
    const uint32_t* texture_map = nullptr;
    const LightShadingRecord* lights = nullptr;  // the three light_shading_table records
    // Where the frame keeps its store between frames; without it every frame obtains and
    // releases its own.
    FragmentStoreCache* store_cache = nullptr;
    // As FrameContext's: draw every copy of a large face where it comes; count the faces
    // the passes hand to a filler.
    bool keep_face_copies = false;
    std::atomic<uint64_t>* faces_drawn = nullptr;
    // The limit on the fragments a pixel takes in each pass (raster/layer_cap.h), or null.
    const LayerCap* layers = nullptr;
};

// The counting pass: clears layer_count, counts every face (no culling) and returns the number
// of store slots the lists need (the sum of fragment_list_length over the pixels).
uint64_t count_fragment_layers(const PeelingFrame& frame);

// The lists: list_starts of every pixel from layer_count: NO_FRAGMENT_LIST for count 0,
// otherwise the running slot index, which then advances by the pixel's list length.
void build_fragment_lists(const uint8_t* layer_count, int width, int height, uint32_t* list_starts);

// Pass 1 of a worker, one face, restricted to the quadrant: z enters its pixel's list
// before the first slot that is larger; the last slot drops out. The lists must be sorted
// (as they start, all FRAGMENT_EMPTY, and as this pass leaves them). The plain twin
// searches the list where the other counts its sorted head; both leave the same slots.
void insert_depth_triangle(const ScreenPoint points[3], const float depths[3], const Quadrant& band,
                           const PeelingFrame& frame);
void insert_depth_triangle_plain(const ScreenPoint points[3], const float depths[3], const Quadrant& band,
                                 const PeelingFrame& frame);
// Pass 2 of a worker, one face: rank by the first slot within LAYER_TOLERANCE (the count
// when no slot matches; skipped when ten slots do not match), light as max over lights of
// (max(t, 0) * diffuse_half + ambient_half) + t^16 * specular (rank 0 only), at most 255;
// adds round(min(light * bilinear texel * (10 - rank) * 0.1, 65535)) >> 8 saturating.
void shade_layers_triangle(const ScreenPoint points[3], const float depths[3], const Float3 normals[3],
                           const TexCoord tex[3], const Quadrant& band, const PeelingFrame& frame);
void shade_layers_triangle_plain(const ScreenPoint points[3], const float depths[3], const Float3 normals[3],
                                 const TexCoord tex[3], const Quadrant& band, const PeelingFrame& frame);

// Worker k (0..3, its quadrant; ALL_PARTS the whole view): pass 1 then pass 2 over every
// face in order. frame.store must hold the lists of build_fragment_lists.
void depth_peeling_worker(int k, const PeelingFrame& frame);
void depth_peeling_worker_plain(int k, const PeelingFrame& frame);

// How the store is obtained and released; the default is the object storage of the shell
// (zero-filled blocks; "Memory fail." through the feedback when a block can't be had).
struct FragmentStoreSource {
    std::function<void*(uint64_t bytes, const Feedback& feedback)> obtain;  // 16-byte aligned
    std::function<void(void* block)> release;
};
FragmentStoreSource object_block_store_source();

// The tiles, screen points and face bins of one frame (depth_peeling.cpp), kept with the
// store so that a frame of the same size allocates nothing.
struct PeelingPlan;
void destroy_peeling_plan(PeelingPlan* plan);

// A store kept from frame to frame, so that a frame whose lists fit in the last one's
// block takes no new pages: a frame that needs more releases it and obtains a block of
// its size (through the frame's source, so a block that can't be had still shows
// "Memory fail."). The block goes back to the source that gave it when the cache is
// destroyed or dropped or a larger one replaces it; the plan goes with drop() too.
struct FragmentStoreCache {
    void* block = nullptr;
    uint64_t bytes = 0;
    std::function<void(void*)> release;
    PeelingPlan* plan = nullptr;
    FragmentStoreCache() = default;
    FragmentStoreCache(const FragmentStoreCache&) = delete;
    FragmentStoreCache& operator=(const FragmentStoreCache&) = delete;
    ~FragmentStoreCache() { drop(); }
    void release_block() {
        if (block && release) release(block);
        block = nullptr;
        bytes = 0;
    }
    void drop() {
        release_block();
        if (plan) destroy_peeling_plan(plan);
        plan = nullptr;
    }
};

// The whole model for one frame (frame.store is ignored): count, obtain the store and fill
// it with FRAGMENT_EMPTY, build the lists, run the two passes, release the store. The view
// is split into full-width row tiles shared out over `workers` pool shares (1: one tile,
// all on this thread); the screen points, the face bins per tile and the counts are made
// in parallel too. Every pixel gets the bits of one call over the whole view, whatever the
// count. With frame.store_cache the block of an earlier frame is used again when it is
// large enough. With no covered pixel nothing is obtained and nothing drawn. When the store can't
// be obtained the source has shown "Memory fail." and the frame goes on without the
// passes. A frame missing one of its buffers draws nothing.
void draw_depth_peeling(const PeelingFrame& frame, const Feedback& feedback, int workers = 4,
                        const FragmentStoreSource& source = object_block_store_source());
