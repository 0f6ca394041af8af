// Copies of a face within one frame: faces whose filler inputs (every vertex's placed view
// position, view normal and texture coordinate, in the face's order) equal an earlier
// face's bit for bit. A copy covers the same pixels with the same values as the face it
// repeats, so the passes need not draw it again: an opaque model's copy fails the depth
// test at every pixel the earlier face reached (the stored depth is at most that face's
// depth there), and an adding model's copy adds the same light once more, which the
// earlier face can add for it (saturating sums of non-negative terms do not depend on
// their order). Objects made of many coincident faces (a face repeated thousands of times,
// stacked copies of a part) then cost what their distinct faces cost.
//
// Only large faces are looked up: a small face costs little to draw, and normal meshes
// at their usual sizes have few large faces, so the look-up costs them nothing.
#pragma once

#include <cstdint>

#include "mesh/mesh_object.h"
#include "raster/fillers.h"

constexpr uint32_t NO_FACE_COPY = 0xFFFFFFFFu;

// A face is large when its bounding box spans at least this many pixels.
constexpr int32_t LARGE_FACE_PIXELS = 256;

// True when the bounding box of the three points spans LARGE_FACE_PIXELS or more.
bool face_is_large(const ScreenPoint points[3]);

// The faces seen last, one per slot of a small table chosen by their inputs' hash: finds
// a repeated face as long as the earlier one still holds its slot (any number of copies of
// a few distinct faces, in any order). One table per face loop; it keeps no pointer into
// the object.
struct FaceCopyTable {
    static constexpr uint32_t SLOTS = 512;
    uint32_t face[SLOTS];   // face index, or NO_FACE_COPY
    uint32_t value[SLOTS];  // what the caller keeps for that face (a class number)
    FaceCopyTable() { clear(); }
    void clear() {
        for (uint32_t& f : face) f = NO_FACE_COPY;
    }
};

// The slot of an earlier face of the table whose inputs equal those of face f (placed view
// vertices, view vertex normals and texture coordinates of a, b, c); otherwise f takes its
// slot (value `value`) and the result is -1. Indices must be below the vertex count; the
// normals and texture coordinates are left out of the comparison when missing.
int find_face_copy(FaceCopyTable& table, const MeshObject& object, uint32_t f, uint32_t value);
// The slot face f takes or finds its copy in.
uint32_t face_copy_slot(const MeshObject& object, uint32_t f);

// True when faces f and g have the same inputs in the sense above.
bool same_face_inputs(const MeshObject& object, uint32_t f, uint32_t g);

// The same for faces known by their three screen points alone (the model-0 shadows): true
// when an earlier triple of the table equals `points` in the same order; otherwise the
// triple takes its slot and the result is false.
struct PointCopyTable {
    static constexpr uint32_t SLOTS = 512;
    bool used[SLOTS];
    ScreenPoint points[SLOTS][3];
    PointCopyTable() {
        for (bool& u : used) u = false;
    }
};
bool repeats_points(PointCopyTable& table, const ScreenPoint points[3]);
