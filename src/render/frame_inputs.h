// The per-frame front end of the band and tile models, done once per frame instead of
// once per band: the screen inputs and the light colours of every vertex, and the drawn
// faces binned by band. Each bin lists its faces in face order, so every band draws the
// faces it would have found walking all of them, in the same order, with the same inputs:
// the pixels do not change.
#pragma once

#include <cstdint>
#include <vector>

#include "raster/layer_cap.h"
#include "render/depth_peeling.h"
#include "render/draw_models.h"
#include "render/line_bins.h"
#include "render/raster_inputs.h"

// The faces one binner share found for one band: faces[0, count). The array keeps its room
// from frame to frame; each bin has a cache line of its own, so binners running side by
// side never write to the same line.
struct alignas(64) FaceBin {
    std::vector<uint32_t> faces;
    // Models that add their light (17 to 19): beside each face, its class among the large
    // faces of the binner share (NO_FACE_COPY for a small face), whose copies were left
    // out of the bins (render/face_copies.h).
    std::vector<uint32_t> classes;
    uint32_t count = 0;
};

// Kept by the caller from frame to frame so the arrays keep their room; render_frame
// fills it when FrameContext::inputs points at one.
struct FrameInputs {
    bool ready = false;  // filled for the frame being drawn
    bool sized = false;  // size_frame_inputs has sized the arrays for this frame
    int bands = 0;       // the raster pass's share count the bins are for
    int binners = 0;     // the shares the faces were binned in
    bool has_colours = false;
    FragmentStoreCache fragment_store;  // draw model 20's store, kept for its pages
    std::vector<VertexScreen> screen;   // per vertex
    std::vector<GouraudVertex> shaded;  // per vertex, models 0, 2 and 6: point and colour
    // Faces of binner share s for band b at bins[s * bands + b]; binner s took the faces
    // [s F / binners, (s + 1) F / binners), so share order is face order.
    // Band models also leave out faces that cover no pixel of any row (see
    // triangle_rows_may_draw, and gouraud_two_rows_may_draw for models 0 and 2).
    std::vector<FaceBin> bins;
    // Per binner share, the number of faces of each class of large faces: the face in the
    // bins and its copies, which the bins leave out. Opaque models leave copies out
    // without counting them.
    bool counts_copies = false;
    // Model 10 keeps the copies in its bins, each beside its class, and draws of each class
    // only the first face and the last copy: there class_copies[s] holds the pair (first,
    // last) of class c at 2c and 2c + 1. A copy between them changes no depth (the first
    // drew the same depths), and every pixel it would take on an equal depth the last copy
    // takes again later, unless a nearer face takes it first.
    bool keeps_last_copies = false;
    std::vector<std::vector<uint32_t>> class_copies;
    // Per binner share, the sum of half the bounding-box area of its binned faces (pixels):
    // a frame whose faces would cover the view many times over limits the fragments a pixel
    // takes (raster/layer_cap.h).
    std::vector<uint64_t> share_area;
    // The limit's state for the frame being drawn, W x H; layers.count is null while the
    // frame draws without it.
    LayerCap layers;
    std::vector<uint8_t> layer_counts;
    std::vector<uint16_t> layer_next;
    // The bands by decreasing number of binned faces: the raster pass hands the busiest
    // out first, so the light ones fill in at the end and no worker is left drawing a
    // heavy band while the others wait.
    std::vector<int> band_order;
    // The line and point models' edges or vertices by band (render/line_models.h).
    LineBins lines;
    // Model 0: the shadow point of every vertex on the floor, made with the transform, and
    // the faces binned by the bands of rows their shadows reach (render_frame.h).
    std::vector<ScreenPoint> shadow_points;
    std::vector<FaceBin> shadow_bins;
};

// The band the raster pass takes as its j-th share: band_order[j] when the inputs are
// ready for `bands` bands, j otherwise.
inline int band_in_draw_order(const FrameInputs* in, int bands, int j) {
    if (!in || !in->ready || in->bands != bands || j < 0 || j >= int(in->band_order.size())) return j;
    return in->band_order[size_t(j)];
}

// The faces of binner share s for band b, in face order.
inline const uint32_t* bin_begin(const FrameInputs& in, int s, int b) {
    return in.bins[size_t(s) * in.bands + b].faces.data();
}
inline const uint32_t* bin_end(const FrameInputs& in, int s, int b) {
    const FaceBin& bin = in.bins[size_t(s) * in.bands + b];
    return bin.faces.data() + bin.count;
}

// False for a model-10 bin entry that is a copy between the first face of its class and
// the last copy (see FrameInputs::keeps_last_copies), true for every other entry.
inline bool bin_entry_drawn(const FrameInputs& in, int s, int b, size_t i) {
    if (!in.keeps_last_copies) return true;
    const FaceBin& bin = in.bins[size_t(s) * in.bands + b];
    const uint32_t c = bin.classes[i];
    if (c == 0xFFFFFFFFu) return true;
    const uint32_t* pair = &in.class_copies[size_t(s)][2 * size_t(c)];
    return bin.faces[i] == pair[0] || bin.faces[i] == pair[1];
}

// How many faces entry i of that bin stands for: itself and its left-out copies.
inline uint32_t bin_copies(const FrameInputs& in, int s, int b, size_t i) {
    if (!in.counts_copies) return 1;
    const uint32_t c = in.bins[size_t(s) * in.bands + b].classes[i];
    return c == 0xFFFFFFFFu ? 1 : in.class_copies[size_t(s)][c];
}

struct FrameContext;

// A frame whose faces' bounding boxes, halved, sum to more than this many times the view's
// pixels limits the fragments per pixel. A closed object at any size stays well below it.
constexpr uint64_t LAYER_CAP_TRIGGER = 16;

// True for the models whose passes limit the fragments per pixel (the per-pixel lit models
// 15 to 21); model 0's shadows keep a limit of their own.
bool model_limits_layers(DrawModel model);

// Sets frame.inputs->layers for a frame whose faces cover `face_area` pixels in all (the
// sum of half their bounding boxes): the limit's buffers when the area passes the trigger
// and they can be had, none otherwise. The models that use it open its pixels pass by pass.
void size_layer_cap(FrameContext& frame, uint64_t face_area);

// For model 0's shadows: room for the limit's forest over the view (count null when memory
// runs out, the frame keeps no inputs or takes every fragment), and the forest of rows
// [ymin, ymax) opened where `shadow_mask` is 0.
LayerCap unshaded_room(FrameContext& frame);
void open_unshaded_rows(const LayerCap& room, const uint8_t* shadow_mask, int ymin, int ymax);

// The limit of the frame being drawn, or null.
const LayerCap* frame_layer_cap(const FrameContext& frame);

// The sum of half the bounding boxes of the faces with valid indices (placed view vertices
// rounded to pixels), on the worker pool: the measure size_layer_cap takes for the models
// that do not bin their faces.
uint64_t frame_face_area(const FrameContext& frame);

// Fills frame.inputs for the frame's model and placed view arrays, on the worker pool.
// Leaves it not ready (the raster pass then walks every face in each band) when there is
// nothing to fill, the model is not a band or tile model, or memory for it runs out.
// It is the three calls below in a row.
void prepare_frame_inputs(FrameContext& frame);

// First the share counts and the arrays' sizes for this frame. False (and the inputs
// not ready) when the model makes no inputs, the view arrays are missing or memory runs
// out.
bool size_frame_inputs(FrameContext& frame);
// Then, after size_frame_inputs, for the placed view vertices [first, end): their screen inputs
// and, for the models that take them, their colours. Ranges may run on any threads.
void fill_vertex_inputs(const FrameContext& frame, uint32_t first, uint32_t end);
// Last, once every vertex is filled: the face bins, on the worker pool; the inputs are
// ready when it succeeds.
void bin_frame_faces(FrameContext& frame);

// True when a model's faces are binned (the band models 0 to 8 and the tile models 15 to
// 19).
bool model_bins_faces(DrawModel model);
