// The "cur object" command.
#pragma once

struct App;

// By the value of "cur object": the kept file read again (fresh blocks for its counts),
// the emblem or the tetrahedron, none of it a merged part; then preparation with a new
// edge table. A generator switched off ("bezier sr.", "Long pipe") falls back to it too.
void rebuild_current_object(App& app);
// The command of "cur object": the Bezier surface is left, then the rebuild.
void cur_object_command(App& app);
