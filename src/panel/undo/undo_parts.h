// The parts of an undo snapshot, one per source of the object, each in its own file. A new
// source of the object adds its capture here and in capture_snapshot's list.
#pragma once

#include <cstdint>
#include <memory>

#include "panel/undo/undo_history.h"

struct App;

// The mesh (panel/undo/undo_geometry_part.h) and the kept file (panel/undo/undo_file_part.h).
std::unique_ptr<UndoPart> capture_geometry_part(const App& app);
std::unique_ptr<UndoPart> capture_file_part(const App& app);
// The chosen Bezier set and the control points of every set.
std::unique_ptr<UndoPart> capture_bezier_part(const App& app);
// The long pipe's segment count and control points; restoring drops its samples, so the
// curve is sampled again.
std::unique_ptr<UndoPart> capture_pipe_part(const App& app);
// The values of the controls that choose the object ("cur object", "bezier sr.", "Long
// pipe", "Lp segs cn"). `stepped` is the control the input has just stepped to choose the
// command (0 for none): the part keeps the value it had before.
std::unique_ptr<UndoPart> capture_source_controls_part(const App& app, uint16_t stepped);
// The placement of the merged part.
std::unique_ptr<UndoPart> capture_placement_part(const App& app);

// Every part of the application's state now, the mesh first (its obtain is the one that
// may fail).
ObjectSnapshot capture_snapshot(const App& app, uint16_t stepped = 0);
