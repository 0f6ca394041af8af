// OBJ reader: "v" and "f" lines, one pass; every other statement is ignored.
#include <new>

#include "objfiles/mesh_files.h"
#include "objfiles/text_scan.h"

namespace {

// Turns the text into a triangle mesh in one walk over the lines: a vertex line appends a vertex,
// and a face line is split into triangles that name vertices by position from 0. A face may name
// vertices that come later, so its triangles go into the mesh at once and a side list remembers
// them. After the last line that list is checked against the final vertex count, and BAD_INDEX
// marks the triangles to drop before the array is closed up.
constexpr uint32_t BAD_INDEX = 0xFFFFFFFFu;

// A face that names vertices not yet read: its triangles are checked once the file is read.
struct ForwardFace {
    // A position in mesh.faces, good only as long as nothing has been removed from that array.
    size_t first_triangle;
    size_t triangles;
    uint64_t largest_index;
    uint64_t line;
};

}  // namespace

MeshReadResult read_obj(const uint8_t* data, size_t size) {
    using namespace text_scan;
    MeshReadResult result;
    MeshData& mesh = result.mesh;
    try {
        const uint8_t* p = data;
        const uint8_t* end = data + size;
        // Reservations a short-lined file of this size could fill.
        mesh.vertices.reserve(size / 32);
        mesh.faces.reserve(size / 32);
        std::vector<uint32_t> polygon;
        std::vector<ForwardFace> forward;
        bool any_statement = false;
        LeftOutFaces& left = result.report.left_out;
        uint64_t line = 0;

        while (p < end) {
            ++line;
            p = skip_blanks(p, end);
            const uint8_t* line_end = next_line(p, end);
            const bool statement = p + 1 < end && text_scan::is_blank(p[1]);
            if (statement && *p == 'v') {
                any_statement = true;
                p += 2;
                Float3 v{0, 0, 0};
                // Coordinates after the first one that fails keep their 0, and the vertex is
                // appended all the same: leaving it out would shift the number of each later
                // vertex.
                for (float* c : {&v.x, &v.y, &v.z}) {
                    p = skip_blanks(p, line_end);
                    if (!parse_float(p, line_end, *c)) break;
                }
                mesh.vertices.push_back(v);
            } else if (statement && *p == 'f') {
                any_statement = true;
                p += 2;
                polygon.clear();
                bool sound = true, numbers = true;
                uint64_t largest = 0;
                const uint64_t known = mesh.vertices.size();
                while ((p = skip_blanks(p, line_end)) < line_end && *p != '\n') {
                    int64_t i;
                    if (!parse_int(p, line_end, i)) {
                        numbers = false;
                    } else if (i == 0) {
                        sound = false;
                    } else if (i > 0) {
                        // File numbers start at 1, stored ones at 0. An index that would reach
                        // BAD_INDEX is refused, so it can't be mistaken for the mark.
                        const uint64_t index = static_cast<uint64_t>(i) - 1;
                        if (index >= BAD_INDEX) sound = false;
                        if (index > largest) largest = index;
                        polygon.push_back(static_cast<uint32_t>(index));
                    } else if (static_cast<uint64_t>(-i) > known) {
                        sound = false;
                    } else {
                        // Negative numbers count back from the last vertex read so far: with 8
                        // known, -1 gives 7 and -8 gives 0, while -9 was refused above.
                        polygon.push_back(static_cast<uint32_t>(known - static_cast<uint64_t>(-i)));
                    }
                    p = skip_token(p, line_end);  // "/vt/vn", or the rest of a bad token
                }
                if (!numbers || !sound || polygon.size() < 3) {
                    // A face counts under one reason only: a bad number goes before a missing
                    // vertex, and that before too few corners.
                    ++(!numbers ? left.bad_number : !sound ? left.missing_vertex : left.too_few_corners);
                    if (left.first_line == 0) left.first_line = line;
                } else {
                    const size_t first = mesh.faces.size();
                    // A fan around the first corner: corners 0 1 2 3 give (0, 1, 2) and (0, 2, 3),
                    // two triangles fewer than corners.
                    for (size_t k = 1; k + 1 < polygon.size(); ++k)
                        mesh.faces.push_back(Face{polygon[0], polygon[k], polygon[k + 1]});
                    if (largest >= known)
                        forward.push_back(ForwardFace{first, polygon.size() - 2, largest, line});
                }
            }
            p = line_end;
        }

        if (!forward.empty()) {
            const uint64_t vertex_count = mesh.vertices.size();
            for (const ForwardFace& face : forward) {
                if (face.largest_index < vertex_count) continue;
                ++left.missing_vertex;
                // This face may stand above the first one refused during the walk, so the smaller
                // line wins.
                if (left.first_line == 0 || face.line < left.first_line) left.first_line = face.line;
                for (size_t t = 0; t < face.triangles; ++t) mesh.faces[face.first_triangle + t].a = BAD_INDEX;
            }
            // Closing up must wait until every mark is set, since first_triangle counts places
            // before any removal.
            size_t kept = 0;
            for (const Face& f : mesh.faces)
                if (f.a != BAD_INDEX) mesh.faces[kept++] = f;
            mesh.faces.resize(kept);
        }
        if (!any_statement) {
            result.mesh = MeshData{};
            result.error = "Not an OBJ file: it has no \"v\" or \"f\" line.";
            return result;
        }
        result.ok = true;
    } catch (const std::bad_alloc&) {
        result = MeshReadResult{};
        result.error = "Memory fail.";
    }
    return result;
}
