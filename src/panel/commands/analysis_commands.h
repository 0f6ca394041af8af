// The commands of the mesh analysis controls, run on the window thread after the message
// that chose them.
#pragma once

struct App;

// "Ma Coll Ed": the previous collision bits go; when the control is now on, a cleared bit
// block for the current edges is obtained and the collided edges are marked. Without
// memory ("Memory fail." shown) no result is kept and the control goes back to off.
void collided_edges_command(App& app);
// "Srch Chunk": the previous chunk numbers go; when the control is now on, the faces are
// numbered by connected component. Without memory as above.
void chunks_command(App& app);
// "Sm ins edg": the ends of the edges that pass through a face are pulled back behind it,
// then the object is prepared with a new edge table.
void smooth_inside_edges_command(App& app);
