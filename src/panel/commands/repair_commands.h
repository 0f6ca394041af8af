// The command sequences of the repair controls, run on the window thread after the
// message that chose them. Each ends with the object prepared for drawing.
#pragma once

struct App;

// "Rm unu ver": unused vertices go, then preparation with the edge table.
void remove_unused_vertices_command(App& app);
// "Rm red ver": welding with the tolerance of "set ap tol" (careful when "Norm. care" is
// on), then preparation with the edge table.
void remove_redundant_vertices_command(App& app);
// "Rm ins fac": inside faces, then unused vertices, then preparation with the edge table.
void remove_inside_faces_command(App& app);
// "do triang.": subdivision over the triangulation area of the last frame ("t&d wh|pos"
// limits it to the side facing the viewer), unused midpoints dropped, fresh derived
// arrays, preparation, degenerate faces, cracks, degenerate faces, fresh derived arrays,
// preparation.
void triangulation_command(App& app);
// "do displ.": displacement by the texture, then preparation keeping the edge table.
void displacement_command(App& app);
