// The mesh report in the window, in place of the statistics.
#include <algorithm>
#include <string>
#include <vector>

#include "panel/mesh_report_display.h"
#include "panel/panel_bitmaps.h"
#include "platform/draw_text.h"

namespace {

// Rows start at y = 1, 18, 35 and so on: each takes 16 pixels and leaves one blank line before the
// next.
constexpr int ROW_STEP = 17;
// Characters that fit from x = 5 in the bitmap's width.
constexpr size_t LINE_CHARS = (MESH_REPORT_WIDTH - 5) / 8;

}  // namespace

void draw_mesh_report_bitmap(const MeshReport& report, const MeshObject& object, uint32_t* bitmap) {
    std::fill(bitmap, bitmap + MESH_REPORT_WIDTH * MESH_REPORT_HEIGHT, 0u);
    std::vector<std::string> rows = {"Faces: " + std::to_string(object.face_count) +
                                     "  Vertices: " + std::to_string(object.vertex_count)};
    for (std::string& line : mesh_report_lines(report)) {
        // Searching from position 0 only makes this a prefix test, so a line that merely contains
        // the words further on gets no hint.
        if (line.rfind("Seam edges:", 0) == 0) line += " - \"Rm red ver\" welds them";
        rows.push_back(line);
    }
    int y = 1;
    for (std::string& row : rows) {
        // A row is drawn only if all 16 of its pixel lines fit; the remaining rows are dropped
        // rather than cut.
        if (y + 16 > MESH_REPORT_HEIGHT) break;
        if (row.size() > LINE_CHARS) row.resize(LINE_CHARS);
        platform::draw_text(5, y, bitmap, MESH_REPORT_WIDTH, row.c_str());
        y += ROW_STEP;
    }
}
