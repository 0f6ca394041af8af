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

constexpr uint64_t UNDO_BOUND_CAP = uint64_t(512) << 20;
// 512 MiB, or a quarter of the machine's memory when that is less.
uint64_t default_undo_bound();

struct App;

// One part of a snapshot: what one source of the object holds (its mesh, its file, the
// surface or curve it was made from, the controls that chose it, the placement of a merged
// part), captured before a change. Each source gives its part in its own file
// (panel/undo/undo_parts.h lists them); the undo commands only walk the parts.
struct UndoPart {
    virtual ~UndoPart() = default;
    // True when the application holds now, bit for bit, what the part captured.
    virtual bool unchanged(const App& app) const = 0;
    // Restoring is two steps, so that a restore that can't get its memory changes nothing:
    // obtain takes what restore will need (false when it can't; it then holds nothing),
    // restore puts the captured state in place and cannot fail.
    virtual bool obtain(App& app) {
        (void)app;
        return true;
    }
    virtual void give_back() {}  // what obtain took, when another part's obtain failed
    virtual void restore(App& app) = 0;
    // Bytes the part holds on its own.
    virtual uint64_t bytes() const = 0;
    // A block several snapshots share (the kept file), counted once by the history: its
    // address and bytes, or nullptr.
    virtual const void* shared_block(uint64_t& bytes) const {
        bytes = 0;
        return nullptr;
    }
    // True for the parts that make up the mesh the analysis results describe.
    virtual bool describes_mesh() const { return false; }
};

struct ObjectSnapshot {
    std::vector<std::unique_ptr<UndoPart>> parts;
};

// Bytes the snapshot holds, not counting its shared blocks.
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
};

// Bytes held by all steps, each distinct shared block counted once.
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
