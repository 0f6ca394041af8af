// Undo and redo of the commands that change the object. Every such command runs between
// begin_undo_step and end_undo_step: the first takes a snapshot of the object, the second
// keeps it as a step when the command changed anything (a cancelled dialog or a pass that
// found nothing to do leaves no step). Drags begin at the press and end at the release.
#pragma once

#include <cstdint>

struct App;

// Takes the snapshot of the object before a change named `name`. A step still pending is
// ended first. `stepped` is the control the input has just stepped to choose the command
// (0 for none): the snapshot keeps the value it had before.
void begin_undo_step(App& app, const char* name, uint16_t stepped = 0);
// The name of the undo step of the drag that the last press began ("Move ctrl point"),
// or nullptr when no drag runs.
const char* drag_step_name(const App& app);
// A command run during a drag closes the drag's step to open its own; when the drag goes
// on after the command, its step opens again here, so the rest of the drag (and its
// release) can be undone. Does nothing when no drag runs or a step is pending.
void resume_drag_step(App& app);
// Keeps the pending snapshot as an undo step if the object differs from it now (the redo
// steps then go); otherwise drops it. Does nothing without a pending snapshot.
void end_undo_step(App& app);

// False when the object's vertices and faces are bit for bit those of the pending step's
// snapshot and its kept file is the snapshot's; true otherwise, or when no step is pending.
bool object_replaced_since_step(const App& app);

// Ends the pending step without keeping it: when the object differs from its snapshot,
// the snapshot is restored (a command stopped half-way leaves nothing of its work).
void cancel_undo_step(App& app);

// Ctrl+Z: the object before the newest step comes back, prepared again, and the status
// line says "Undo: NAME" ("Nothing to undo" without a step).
void undo_command(App& app);
// Ctrl+Y and Ctrl+Shift+Z: the step last undone is done again, "Redo: NAME" ("Nothing to
// redo" without one).
void redo_command(App& app);
