// The mesh report in the program: key J shows it where the statistics are drawn (with the
// boundary and non-manifold edges drawn over the view) or hides it again, it follows the
// object while shown, and the headless `report` command prints it.
#pragma once

#include <string>

struct App;

// Key J. Hidden: computes the report of the object (its passes report progress; Esc or a
// lack of memory leaves it hidden) and shows it. Shown: hides it, clearing the rows below
// the statistics that it covered.
void mesh_report_command(App& app);

// After every message: while the report is shown and the object's geometry is no longer
// the one it describes (any command, undo, redo or drag release), computes it again, with
// the progress bar "Mesh report" while that takes long. A stop with Esc hides the report
// rather than leave one of another object on screen. The geometry is looked at through
// noted_geometry_fingerprint: a message that noted no change costs no pass over it.
void follow_mesh_report(App& app);

// The `report` lines of the object as it is now, each newline-terminated; none when work
// memory can't be had ("Memory fail." is shown).
std::string mesh_report_text(App& app);

// The turn's copy: while the report is shown, draws it and copies it to (view_width, 252)
// in place of the statistics (stopping above the placement editor while "NextM edit" is
// on) and returns true; otherwise false. Copies only: for the share of the turn's copies.
bool copy_mesh_report(App& app);
