// OBJ writer: "v" and "f" lines with the shortest round-trip digits.
#include <charconv>
#include <cstring>

#include "objfiles/mesh_files.h"

namespace {

constexpr char HEADER_TEXT[] = "# written by polyvu\n";

}  // namespace

std::vector<uint8_t> build_obj_text(const Float3* vertices, uint32_t vertex_count, const Face* faces,
                                    uint32_t face_count) {
    // "v " and three numbers of at most 15 characters each ("-1.2345678e-38") with their
    // separators; "f " and three indices of at most 10 digits.
    constexpr size_t VERTEX_LINE_MAX = 2 + 3 * 16 + 1;
    constexpr size_t FACE_LINE_MAX = 2 + 3 * 11 + 1;
    std::vector<uint8_t> file(sizeof HEADER_TEXT + size_t{vertex_count} * VERTEX_LINE_MAX +
                              size_t{face_count} * FACE_LINE_MAX);
    char* p = reinterpret_cast<char*>(file.data());
    std::memcpy(p, HEADER_TEXT, sizeof HEADER_TEXT - 1);
    p += sizeof HEADER_TEXT - 1;
    for (uint32_t i = 0; i < vertex_count; ++i) {
        *p++ = 'v';
        for (float c : {vertices[i].x, vertices[i].y, vertices[i].z}) {
            *p++ = ' ';
            p = std::to_chars(p, p + 16, c).ptr;
        }
        *p++ = '\n';
    }
    for (uint32_t j = 0; j < face_count; ++j) {
        *p++ = 'f';
        for (uint32_t index : {faces[j].a, faces[j].b, faces[j].c}) {
            *p++ = ' ';
            p = std::to_chars(p, p + 11, uint64_t{index} + 1).ptr;
        }
        *p++ = '\n';
    }
    file.resize(static_cast<size_t>(reinterpret_cast<uint8_t*>(p) - file.data()));
    return file;
}
