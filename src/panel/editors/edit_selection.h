// Picking and dragging of points in the view: whoever draws a marker writes the marker's
// id into the same pixels of ItemBuffer, so a press reads one pixel to know what it hit;
// the drag moves the element's view position, and the release writes the element back
// through the inverse of the zoomed view matrix.
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"
#include "panel/control_table.h"
#include "render/palette.h"

constexpr uint32_t NO_ITEM = 0xFFFFFFFF;  // ItemBuffer pixel without a marker; no selection

struct EditSelection {
    // At most one is set (NO_ITEM = none): vertex and edge hold the index plus 1, face the
    // index itself.
    uint32_t selected_vertex = NO_ITEM;
    uint32_t selected_face = NO_ITEM;
    uint32_t selected_edge = NO_ITEM;
    // The selection names long-pipe control points rather than mesh elements.
    bool on_pipe = false;
};

inline bool edit_selection_active(const EditSelection& s) {
    return s.selected_vertex != NO_ITEM || s.selected_face != NO_ITEM || s.selected_edge != NO_ITEM;
}
// No selection.
void clear_edit_selection(EditSelection& selection);

// One marker: the 6 x 6 square over columns x - 3 .. x + 2 and rows y - 3 .. y + 2,
// PALETTE_YELLOW in the frame and id in the item buffer (both width pixels a row). The
// caller has checked that the square lies inside the buffers. Each row is one four-pixel
// and one two-pixel store; the plain twin writes pixel by pixel.
void draw_marker_square(uint32_t* frame, uint32_t* item, int width, int x, int y, uint32_t id);
void draw_marker_square_plain(uint32_t* frame, uint32_t* item, int width, int x, int y, uint32_t id);

// One marker per point: a 6 x 6 square over columns x - 3 .. x + 2 and rows y - 3 .. y + 2
// around the point rounded to the nearest integers (ties to even), PALETTE_YELLOW in the
// frame and id i in the item buffer, drawn only when 4 <= x < W - 4 and 4 <= y < H - 4. A
// later marker overwrites an earlier one where they overlap.
void draw_point_markers(const Float3* points, uint32_t count, uint32_t* frame, uint32_t* item, int width,
                        int height);

// A press at view position (x, y): the marker id there selects, by "edit mesh.", a face
// ("face"), an edge ("edge") or else a vertex. A position without a marker, or outside
// the W x H view, selects nothing. Returns whether something was selected (the caller
// then starts the drag at (x, y)).
bool edit_press(EditSelection& selection, const uint32_t* item, int width, int height, int x, int y,
                EditMesh edit_mesh_mode, bool on_pipe);

// The release at view position (x, y) of a selected point among points[0 .. count-1]:
// unless the position shows no marker (or lies outside the view), the point becomes
// (its view position - view centre) times the inverse of zoomed_view (row vectors, as
// the view transform), so it lands where it was last drawn. Returns whether it wrote.
// The selection itself is left for the caller to clear.
bool edit_release_points(const EditSelection& selection, const uint32_t* item, int width, int height, int x,
                         int y, Float3* points, const Float3* view_points, uint32_t count,
                         const float zoomed_view[9], const int32_t view_centre[2]);

// ---- Mesh editing ---------------------------------------------------------------------

// The markers of "edit mesh." over the finished frame: the item buffer is cleared to
// NO_ITEM, then one marker per element at its view position rounded to the nearest
// integers (ties to even), a 6 x 6 square over columns x - 3 .. x + 2 and rows
// y - 3 .. y + 2, yellow in the frame and the element's index in the item buffer, a
// later index overwriting an earlier one where squares overlap:
//   EditMesh::Vertices  every vertex at view_vertices[i], drawn when 4 < x < W - 4, 4 < y < H - 4;
//   EditMesh::Faces     every face at the mean of its three view vertices, the same bounds;
//   EditMesh::Edges     every edge at the mean of its two view vertices, 5 < x < W - 4, 5 < y < H - 4.
// EditMesh::Off, or an object without view vertices, clears the item buffer only.
void draw_edit_markers(const MeshObject& object, EditMesh edit_mesh_mode, uint32_t* frame, uint32_t* item,
                       int width, int height);
// The plain twin (one pixel at a time); same pixels and ids.
void draw_edit_markers_plain(const MeshObject& object, EditMesh edit_mesh_mode, uint32_t* frame,
                             uint32_t* item, int width, int height);

// The distinct vertices a mesh selection moves: the vertex, the face's three corners or
// the edge's two ends (a corner named twice counts once, so it moves once). 0 when
// nothing is selected, the selection is on the pipe, or its element or one of its vertices
// lies beyond the object's arrays: such a selection moves and writes nothing.
uint32_t edit_selection_vertices(const EditSelection& selection, const MeshObject& object, uint32_t out[3]);

// Where a release writes: the zoomed view matrix of the last frame (zoom times
// view_rotation), the view centre, and the placement of the merged object (its last
// merged_vertex_count vertices, placed with merged_position and merged_scale).
struct EditViewTransform {
    float zoomed_view[9];
    int32_t view_centre[2];
    int16_t merged_position[3];
    int16_t merged_scale;
};

// The release at view position (x, y) of a mesh selection: unless the position lies
// outside the view or shows no marker (the drag is then dropped), each vertex v of the
// selection becomes the inverse of the view transform applied to its view position:
// q = view_vertices[v] - view centre, vertices[v] = M^-1 q. For a merged vertex the
// placement is taken off first (q minus the 2 (merged_position - 200) offset, M scaled by
// merged_scale / 200), so the vertex stays where it was dropped; a merged scale of 0
// cannot be undone and leaves the scale out. Normals, texture coordinates and edges are
// not touched. Returns whether it wrote.
bool edit_release(const EditSelection& selection, const uint32_t* item, int width, int height, int x, int y,
                  MeshObject& object, const EditViewTransform& transform);
