// Bezier patch surfaces: the teapot, teacup and teaspoon of "bezier sr." as a mesh, built
// from bicubic patches on an 8 x 8 grid each and welded along the patch seams. The control
// points stay in memory, so a drag of one control point rebuilds the surface.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/mesh_object.h"
#include "services/feedback.h"
#include "shapes/bezier_patch_tables.h"

constexpr int BEZIER_GRID = 8;                       // nu = nv: samples - 1 per patch side
constexpr uint32_t PATCH_VERTICES = 81;              // (8 + 1) x (8 + 1)
constexpr uint32_t PATCH_FACES = 128;                // 2 x 8 x 8
constexpr uint32_t BEZIER_MAX_PATCHES = 32;          // the teapot
constexpr uint32_t BEZIER_MAX_CONTROL_POINTS = 306;  // the teapot
constexpr float SEAM_TOLERANCE = 0.0009f;            // the last samples fall short of 1 by ~3e-4
constexpr uint32_t BEZIER_THREAD_THRESHOLD = 100;    // normal passes on four workers from here
// Counts the full build obtains its blocks for.
constexpr uint32_t BEZIER_BLOCK_FACES = 1048576;
constexpr uint32_t BEZIER_BLOCK_VERTICES = 32768;

// One set in read-write memory: the build fits its points into the unit box in place and
// drags move single points. Entry value e of patch_indices names control_points[e].
struct BezierPatchSet {
    uint16_t patch_count = 0;
    uint16_t control_point_count = 0;
    std::vector<uint16_t> patch_indices;  // PATCH_ENTRIES per patch
    std::vector<Float3> control_points;
};

// The state of the Bezier model: the three sets, the chosen one, the gathered patch
// points and the screen positions of the control points (written by the frame render).
struct BezierModel {
    BezierPatchSet sets[BEZIER_SET_COUNT];
    int chosen = 0;  // 1 teapot, 2 teacup, 3 teaspoon; 0 before the first build
    Float3 patch_points[BEZIER_MAX_PATCHES * PATCH_ENTRIES] = {};
    Float3 view_control_points[BEZIER_MAX_CONTROL_POINTS] = {};
    uint16_t selected_control_point = 0;
    bool rebuild_busy = false;  // set by the mouse code while a drag step rebuilds
};

// The start-up conversion: the three generated tables copied into read-write memory with
// every patch index made to count from 0 (1184 entries in all), once per run.
void make_bezier_patch_sets(BezierPatchSet sets[BEZIER_SET_COUNT]);

// The chosen set, or nullptr before the first build.
const BezierPatchSet* chosen_set(const BezierModel& model);
BezierPatchSet* chosen_set(BezierModel& model);

// A control point being dragged: it moves by the inverse of the zoomed view matrix applied
// to the mouse movement (dx, dy, 0) since the drag began.
struct ControlPointDrag {
    uint16_t point = 0;
    float dx = 0, dy = 0;       // pixels
    float zoomed_view[9] = {};  // zoom * view_rotation of the last frame
};

// Where the dragged control point is drawn and built: point + inverse(zoomed_view) applied
// to (dx, dy, 0). A zero movement gives the point itself, bit for bit; a singular view
// matrix leaves the point where it is.
Float3 dragged_position(const Float3& point, const ControlPointDrag& drag);

struct TessellateResult {
    uint32_t vertices;    // (nu + 1)(nv + 1)
    uint32_t faces;       // 2 nu nv
    Float3* next_vertex;  // the output positions after what was written
    Face* next_face;
};

// Evaluates one bicubic patch from its 16 control points (row r, column c at 4r + c) on
// (nv + 1) x (nu + 1) samples: u = i du for the rows i = 0 .. nv and v = j dv for the
// columns j = 0 .. nu, both accumulated in float from the reciprocal estimates
// du = 1/nv, dv = 1/nu. Each coordinate is sum_r B_r(v) (sum_c B_c(u) grid[r][c]), the
// four row sums first, with the cubic Bernstein weights. Vertex i (nu + 1) + j; faces
// (b, b + nu + 1, b + 1) and (b + nu + 1, b + nu + 2, b + 1) for b = i (nu + 1) + j,
// i < nv, j < nu, with patch-local indices. nu or nv below 1 writes nothing.
// Three coordinates in the lanes of one register; tessellate_patch_plain is its scalar
// twin with the same bits.
TessellateResult tessellate_patch(const Float3 points[PATCH_ENTRIES], int nu, int nv, Float3* vertices,
                                  Face* faces);
TessellateResult tessellate_patch_plain(const Float3 points[PATCH_ENTRIES], int nu, int nv, Float3* vertices,
                                        Face* faces);

// Copies the set's control points patch by patch into patch_points (PATCH_ENTRIES per
// patch); with a drag, the entries naming the dragged point get its dragged_position.
void gather_patch_points(const BezierPatchSet& set, const ControlPointDrag* drag, Float3* patch_points);

// tessellate_patch on the BEZIER_GRID over every patch, one after the other, patch p's
// faces offset by PATCH_VERTICES p: the surface before the seam weld. The outputs need
// room for PATCH_VERTICES and PATCH_FACES per patch.
TessellateResult tessellate_patches(const Float3* patch_points, uint32_t patch_count, Float3* vertices,
                                    Face* faces);

struct BezierBuild {
    bool full = true;                        // a click on "bezier sr."; false: one drag step
    int set = 1;                             // full only: 1 teapot, 2 teacup, 3 teaspoon
    uint8_t tex_mapping = 0;                 // the value of "tex. mapp."
    const ControlPointDrag* drag = nullptr;  // a drag in progress, else nullptr
};

// Builds the object from the chosen set.
// full: chooses build.set, replaces the object's blocks by fresh ones for
//   BEZIER_BLOCK_VERTICES and BEZIER_BLOCK_FACES, and fits the set's control points into
//   the unit box in place. A set outside 1 .. 3 changes nothing (returns false).
// drag step: obtains fresh blocks for PATCH_VERTICES and PATCH_FACES per patch of the
//   chosen set first, since a command may have replaced the surface's blocks by smaller
//   ones; without a chosen set nothing changes (returns false).
// Then: gathers the patch points (the dragged point at dragged_position), tessellates
// every patch on the 8 x 8 grid (patch p's faces offset by 81 p), welds the seams with
// remove_redundant_vertices at SEAM_TOLERANCE (plain mode: the normals and edges still
// describe the previous object), and prepares the derived arrays with
// BEZIER_THREAD_THRESHOLD and a new edge table, without a fit of the vertices.
// merged_vertex_count becomes 0 and rebuild_busy is cleared. Returns false when the
// blocks could not be obtained ("Memory fail." was shown and the object is empty).
bool build_bezier_surface(MeshObject& object, BezierModel& model, const BezierBuild& build,
                          const Feedback& feedback);
