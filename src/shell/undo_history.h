// The undo history: snapshots of the object taken before each command that changes it.
//
// A snapshot holds what the object cannot be rebuilt without: the counts, the vertex and
// face arrays bit for bit, the merged-vertex count, the kept object file and the state of
// the surface the object came from (Bezier control points, the long pipe's curve, the
// controls that choose the object, the merged object's placement). The derived arrays
// are not kept: restoring prepares them again from the geometry. Analysis results are
// never kept; restoring drops them.
//
// The history is bounded in bytes; when a step would take it over the bound the oldest
// steps go first. A step larger than the bound on its own is not kept at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "mesh/mesh_object.h"
#include "shapes/bezier_patch_tables.h"
#include "shapes/long_pipe.h"
#include "shell/object_file.h"

constexpr uint64_t UNDO_BOUND_CAP = uint64_t(512) << 20;
// 512 MiB, or a quarter of the machine's memory when that is less.
uint64_t default_undo_bound();

// Controls whose values say where the object came from ("cur object", "bezier sr.",
// "Long pipe", "Lp segs cn"), in that order.
constexpr int SOURCE_CONTROL_COUNT = 4;

struct ObjectSnapshot {
    uint32_t vertex_count = 0;
    uint32_t face_count = 0;
    uint32_t merged_vertex_count = 0;
    FileUnits file_units;
    std::unique_ptr<Float3[]> vertices;  // exactly vertex_count entries
    std::unique_ptr<Face[]> faces;       // exactly face_count entries

    // Shared by every snapshot taken while the same file was kept.
    std::shared_ptr<const ObjectFile> file;

    int bezier_chosen = 0;
    std::vector<Float3> bezier_control_points[BEZIER_SET_COUNT];
    uint32_t pipe_segments = 0;
    Float3 pipe_control_points[PIPE_MAX_CONTROL_POINTS] = {};
    uint8_t source_controls[SOURCE_CONTROL_COUNT] = {};
    uint16_t merged_position[3] = {0, 0, 0};
    int16_t merged_scale = 0;
};

// Copies the geometry arrays of `object` (its counts, vertices and faces; a missing array
// gives an empty snapshot of counts 0), merged_vertex_count and file_units into `snapshot`. The
// copies are made without clearing the memory first: one pass of memcpy each.
void copy_geometry(const MeshObject& object, ObjectSnapshot& snapshot);
// True when the geometry of `object` is bit for bit the snapshot's.
bool same_geometry(const MeshObject& object, const ObjectSnapshot& snapshot);
// True when everything but the geometry is the same in both.
bool same_surface(const ObjectSnapshot& a, const ObjectSnapshot& b);
// Bytes the snapshot holds, not counting its shared file.
uint64_t snapshot_bytes(const ObjectSnapshot& snapshot);

struct UndoStep {
    std::string name;      // the command, as the status line shows it ("Rm red ver")
    ObjectSnapshot state;  // undo: the object before the command; redo: after it
};

struct UndoHistory {
    std::deque<UndoStep> undo;  // oldest first
    std::deque<UndoStep> redo;  // the next step to redo last
    uint64_t bound_bytes = 0;   // 0: default_undo_bound() at the first step

    // The state before a command or drag still under way (begin_pending .. end).
    bool has_pending = false;
    UndoStep pending;

    // The file of the latest snapshot, shared with the next while its generation holds.
    std::shared_ptr<const ObjectFile> file_cache;
};

// Bytes held by all steps, each distinct file counted once.
uint64_t history_bytes(const UndoHistory& history);

// A new step: the redo steps go, the step is appended and the oldest steps are dropped
// until the history fits its bound (the new step too, when it is larger than the bound).
void push_undo_step(UndoHistory& history, UndoStep step);
// After the newest undo step was restored: it moves to the redo side holding `current`,
// the state it replaced. Oldest undo steps go first when the bound is exceeded, then the
// redo steps farthest from the present.
void finish_undo(UndoHistory& history, ObjectSnapshot current);
// After the next redo step was restored: it moves back to the undo side holding
// `current`. The other redo steps stay.
void finish_redo(UndoHistory& history, ObjectSnapshot current);
