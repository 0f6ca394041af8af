// The "cur object" command.
#pragma once

struct App;

// By the value of "cur object": the kept file read again (fresh blocks for its counts),
// the emblem or the tetrahedron; then preparation with a new edge table.
void rebuild_current_object(App& app);
