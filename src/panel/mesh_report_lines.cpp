// The figures of the mesh report as text.
#include <cmath>
#include <cstdio>

#include "panel/mesh_report_display.h"

namespace {

std::string count_line(const char* name, uint64_t n) { return std::string(name) + ": " + std::to_string(n); }

// Four decimals; a value too large for them to mean anything in exponent form, so the
// line stays short.
std::string measure_line(const char* name, double value) {
    // Room enough for the short names used here: below the limit a value takes at most 19
    // characters with its sign.
    char text[64];
    // The absolute value sends large negative volumes to the exponent form too. Exactly 1e12
    // prints as 1.000000e+12, and NaN fails the comparison and goes the same way.
    if (std::abs(value) < 1e12)
        std::snprintf(text, sizeof text, "%s: %.4f", name, value);
    else
        std::snprintf(text, sizeof text, "%s: %.6e", name, value);
    return text;
}

}  // namespace

// Gives 13 lines, or up to 15 with the optional ones. With the row of counts above them that fills
// the 16 rows of MESH_REPORT_HEIGHT, so another line needs a taller bitmap.
std::vector<std::string> mesh_report_lines(const MeshReport& r) {
    std::vector<std::string> lines = {
        count_line("Degenerate faces", r.degenerate_faces),
        count_line("Boundary edges", r.boundary_edges),
        count_line("Holes", r.holes),
        count_line("Non-manifold edges", r.non_manifold_edges),
        count_line("Non-manifold vertices", r.non_manifold_vertices),
        count_line("Misoriented edges", r.misoriented_edges),
        count_line("Duplicate faces", r.duplicate_faces),
        count_line("Unused vertices", r.unused_vertices),
        count_line("Components", r.components),
        count_line("Seam edges", r.seam_edges),
        std::string("Closed: ") + (r.closed ? "yes" : "no"),
        measure_line("Area", r.area),
        r.volume_known ? measure_line("Volume", r.volume) : std::string("Volume: -"),
    };
    // Zero adds no line, so a mesh without such faces keeps the short report.
    if (r.faces_naming_missing_vertices)
        lines.push_back(count_line("Faces naming missing vertices", r.faces_naming_missing_vertices));
    if (r.faces_with_non_finite_positions)
        lines.push_back(count_line("Faces with non-finite positions", r.faces_with_non_finite_positions));
    return lines;
}
