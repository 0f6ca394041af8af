// How the mesh report is written: the lines of the headless `report` command and of the
// window, which shows them where the statistics are drawn.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/mesh_object.h"
#include "mesh/mesh_report.h"

// One "Name: value" line per figure, in this order: Degenerate faces, Boundary edges,
// Holes, Non-manifold edges, Non-manifold vertices, Misoriented edges, Duplicate faces,
// Unused vertices, Components, Seam edges, Closed (yes / no), Area and Volume (four
// decimals in the file's units, or six significant digits from 1e12 on; Volume "-" unless
// it is known). Then, only when there are
// any, the faces the figures leave out: "Faces naming missing vertices: N" and "Faces with
// non-finite positions: N".
std::vector<std::string> mesh_report_lines(const MeshReport& report);

// Draws the window's report into the MESH_REPORT_WIDTH x MESH_REPORT_HEIGHT bitmap
// (panel/panel_bitmaps.h), cleared first: a row with the object's face and vertex counts,
// then the lines above, the seam line saying that "Rm red ver" welds them; rows 17 pixels
// apart from row 1. A line is cut where the bitmap ends.
void draw_mesh_report_bitmap(const MeshReport& report, const MeshObject& object, uint32_t* bitmap);
