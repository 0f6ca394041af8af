// The ASC text of "save obj.": fixed text with the numbers run in, CR LF lines.
#include <string>

#include "objfiles/objfiles.h"
#include "objfiles/format_number.h"

namespace {

struct AscText {
    std::vector<uint8_t> bytes;

    void text(const char* s) {
        while (*s) bytes.push_back(static_cast<uint8_t>(*s++));
    }
    void number(uint32_t n) {
        char digits[12];
        char* end = format_uint(n, digits) - 1;
        bytes.insert(bytes.end(), digits, end);
    }
    // The value goes right after the preceding text, which ends in a space; a minus sign
    // takes the place of that space, so negative and positive values start in one column.
    void coordinate(float v) {
        char digits[48];
        digits[0] = ' ';
        char* end = format_float(v, digits + 1);
        if (digits[0] == '-') bytes.back() = '-';
        bytes.insert(bytes.end(), digits + 1, end);
    }
};

}  // namespace

std::vector<uint8_t> build_asc_text(const MeshObject& object) {
    const uint32_t v = object.view_vertices ? object.vertex_count : 0;
    const uint32_t f = object.faces && v > 0 ? object.face_count : 0;

    AscText out;
    out.bytes.reserve(64 * static_cast<size_t>(v) + 96 * static_cast<size_t>(f) + 256);
    out.text("Ambient light color: Red=0.3 Green=0.3 Blue=0.3\r\n");
    out.text("Named Object: \"Object01\"\r\n");
    out.text("Tri-mesh, Vertices:  ");
    out.number(v);
    out.text(" Faces:  ");
    out.number(f);
    out.text(" \r\n");
    out.text("Vertex list: \r\n");
    for (uint32_t i = 0; i < v; ++i) {
        const Float3& p = object.view_vertices[i];
        out.text("Vertex  ");
        out.number(i);
        out.text(":  X:  ");
        out.coordinate(p.x);
        out.text(" Y:  ");
        out.coordinate(p.y);
        out.text(" Z:  ");
        out.coordinate(p.z);
        out.text("\r\n");
    }
    out.text("Face list: \r\n");
    for (uint32_t j = 0; j < f; ++j) {
        const Face& face = object.faces[j];
        out.text("Face ");
        out.number(j);
        out.text(":    A: ");
        out.number(face.a);
        out.text("  B:  ");
        out.number(face.b);
        out.text(" C: ");
        out.number(face.c);
        out.text("  AB:1 BC:1 CA:1  \r\n");
        out.text("Material:\"r0g0b255a255\"\r\n");
    }
    return std::move(out.bytes);
}
