// One frame of the main view, from the clear to the overlays, and the steps it is
// made of. The per-vertex stages, the face binning and the raster pass run on the worker
// pool, which is joined before render_frame goes on; the rest runs on the window thread.
#pragma once

#include <atomic>
#include <cstdint>

#include "maps/maps.h"
#include "mesh/analysis_results.h"
#include "mesh/mesh_object.h"
#include "mesh/mesh_report.h"
#include "raster/fillers.h"
#include "render/pixel_buffers.h"
#include "render/placement.h"
#include "render/render_settings.h"
#include "render/screen_geometry.h"
#include "render/view_state.h"
#include "services/feedback.h"

struct FrameInputs;
struct FrameStageTimes;

// What one frame reads and writes. Control points are those of a Bezier model; they are
// transformed only while settings.bezier_surfaces is set and both arrays are given.
struct FrameContext {
    MeshObject& object;
    const RenderSettings& settings;
    ViewState& view;
    const ScreenGeometry& geometry;
    PixelBuffers& buffers;
    const Maps& maps;
    const Feedback& feedback;
    const Float3* control_points = nullptr;
    Float3* view_control_points = nullptr;
    uint32_t control_point_count = 0;
    // The patches of the Bezier model, for the control-net overlay, and the control point
    // being dragged with the mouse movement since the drag began (pixels).
    const uint16_t* patch_indices = nullptr;
    uint32_t patch_count = 0;
    bool control_point_dragging = false;
    uint16_t selected_control_point = 0;
    float control_drag[2] = {0, 0};
    // The element the mesh editor drags: its distinct vertices (below vertex_count) and the
    // drag vector in pixels, added to their view positions before the screen placement.
    uint32_t dragged_vertices[3] = {0, 0, 0};
    uint32_t dragged_vertex_count = 0;
    float edit_drag[2] = {0, 0};
    // The mesh report whose boundary and non-manifold edges are drawn over the frame;
    // nullptr while it is not shown. It describes the object's current faces.
    const MeshReport* report = nullptr;
    // Workers the frame splits into; 0 takes worker_count().
    int workers = 0;
    // Where the frame keeps its per-vertex inputs and face bins; without it every band
    // walks all faces.
    FrameInputs* inputs = nullptr;
    // For tests and benchmarks: with keep_face_copies every copy of a large face is drawn
    // where it comes (render/face_copies.h), the reference the merged copies must match;
    // faces_drawn, when set, gains every face the frame's face loops hand to a filler.
    bool keep_face_copies = false;
    std::atomic<uint64_t>* faces_drawn = nullptr;
    // Likewise: with unlimited_layers a pixel takes every fragment (raster/layer_cap.h);
    // fragments_taken, when set, gains every fragment a limited pass takes.
    bool unlimited_layers = false;
    std::atomic<uint64_t>* fragments_taken = nullptr;
    // The chunk numbers and collided edges of the object, for their overlays; none drawn
    // without them.
    const AnalysisResults* analysis = nullptr;
    // Where the merged part of the object is drawn.
    Placement placement;
    // For benchmarks: when set, gains the time of each stage of the frame
    // (render/frame_stage_times.h).
    FrameStageTimes* stage_times = nullptr;
};

// The workers of a frame: frame.workers when set, otherwise worker_count().
int frame_workers(const FrameContext& frame);

constexpr int16_t BACKGROUND_DEPTH = 5500;
constexpr uint32_t SHADOW_COLOR = 0xFFAFAFAF;

// The frame sequence: clear (or blur_frame), depth clear by the model's encoding (none
// for the models without depth, 9, 13 and 14), view rotation, the transform, the model-0 background and shadows, screen placement, the
// frame's per-vertex inputs and face bins (the transform, placement and inputs in one
// pass over the vertices when no shadow or editor drag comes between them), then depth
// peeling (model 20) or the depth pre-pass (models 17 to 19) and the raster
// pass, and last the overlays. Returns after every worker it started has finished. An
// object without vertices or faces gives the clear, the model-0 background and the
// overlays that do not depend on the object.
void render_frame(FrameContext& frame);

// The overlays, in this order: face normals or vertex normals (settings.normals), the
// control net of a Bezier model (settings.bezier_surfaces and settings.control_net),
// collided edges (bits present and settings.collided_edges), chunk edges
// (settings.chunk_edges), the mesh report's boundary and non-manifold edges (frame.report),
// the triangulation area with its handles
// (settings.triangulation_area). Window thread only.
void draw_overlays(FrameContext& frame);

// The rotation advance after each frame: RotationMode::Custom takes the angles from
// custom_angles (y from the high half, x from the low half, each & 0xFF); otherwise the
// mode's axis gains 1 while settings.rotating is set.
void advance_rotation(ViewState& view, const RenderSettings& settings);

// view_rotation for the three angles: R = Rz(angle_z) Ry(angle_y) Rx(angle_x), stored as
// rows for row vectors (the matrix form of vector_math), sines and cosines in double
// rounded to float.
void build_view_rotation(ViewState& view);

// The two halves of the transform: positions (zoom * R, merged vertices scaled by
// merged_scale / 200, Bezier control points placed on the screen) and normals (R only,
// vertex and face normals). transform_share does share k of n of both: a range of the
// vertices and one of the faces (and the control points in share 0), each element with
// the same arithmetic as the whole-array calls; it turns the face normals only when the
// frame culls or draws the face normals, their only readers.
void transform_positions(FrameContext& frame);
void transform_normals(FrameContext& frame);
void transform_share(FrameContext& frame, int k, int n);
// The two parts of transform_share: the control points (share 0) and the face normals of
// share k of n; the positions and normals of the vertices [first, end).
void transform_face_share(FrameContext& frame, int k, int n);
void transform_vertices(FrameContext& frame, uint32_t first, uint32_t end);

// Adds the drag vector edit_drag to x and y of the view vertices of the dragged element
// (nothing when dragged_vertex_count is 0; an index past vertex_count is skipped).
void apply_edit_drag(FrameContext& frame);

// Adds view_centre to the view vertices, and for the last merged_vertex_count ones the
// offset 2 (merged_position - 200) pixels in x, y and depth as well.
void place_on_screen(FrameContext& frame);
// The vertices [k V / n, (k + 1) V / n) of place_on_screen: n shares together give its result.
void place_on_screen_share(FrameContext& frame, int k, int n);
// The vertices [first, end) of place_on_screen (end is cut at vertex_count).
void place_on_screen_range(FrameContext& frame, uint32_t first, uint32_t end);

// Share k of n of the frame's per-vertex stages in one pass, for frames that move no
// vertex between them (no model-0 shadows, no editor drag): the transform
// (transform_share), the screen placement (place_on_screen_share) and, with
// `vertex_inputs`, the per-vertex inputs of the frame (fill_vertex_inputs, after
// size_frame_inputs). It walks its vertices in short runs, each through all three stages
// while it is still in the cache; every vertex gets the bits of the stages one by one.
void vertex_pass_share(FrameContext& frame, int k, int n, bool vertex_inputs);

// Motion blur, in place over the W x H frame: row 0 black; each byte of the W (H - 4)
// pixels from row 1 on becomes avg(avg(P[p + W], P[p - W]), avg(P[p - 4], P[p + 4])) - 1
// (saturated at 0, avg rounding up), in groups of four pixels read before any is written;
// row H - 3 black; rows H - 2 and H - 1 unchanged. W is a multiple of 4.
void blur_frame(uint32_t* frame, int width, int height);
void blur_frame_plain(uint32_t* frame, int width, int height);

// Model 0, before placement: the textured floor (two fill_texture_triangle calls at
// BACKGROUND_DEPTH over rows [0, H)) and one shadow per face on it, in face order, each
// pixel darkened once (the shadow mask is cleared first).
void draw_background(FrameContext& frame);
void draw_shadows(FrameContext& frame);
// The same for rows [ymin, ymax) alone: the floor, then the mask and the shadows of those
// rows, from the shadow points of the vertices when given (fill_shadow_points), else
// made per face; `room` is unshaded_room's. Bands that cover the view give the pixels of
// the two whole-view calls, whatever their number and order.
void draw_background_rows(FrameContext& frame, int ymin, int ymax);
void draw_shadows_rows(FrameContext& frame, const ScreenPoint* shadow_points, const LayerCap& room, int ymin,
                       int ymax);
// The shadow points of the un-placed view vertices [first, end), as the shadows take them.
void fill_shadow_points(const FrameContext& frame, ScreenPoint* points, uint32_t first, uint32_t end);
// Both in bands of rows on the worker pool, one per worker.
void draw_floor_and_shadows(FrameContext& frame, const ScreenPoint* shadow_points);
