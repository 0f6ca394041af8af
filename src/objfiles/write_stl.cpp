// Binary STL writer: one 50-byte record per face.
#include <cmath>
#include <cstring>

#include "objfiles/mesh_files.h"

namespace {

// Builds a binary STL image in memory: 80 bytes of text, the face count, then one record per face
// with a normal and three corners. The buffer is sized once and a record pointer walks it in step
// with the faces. Corners are copied out of the vertex array, so a vertex shared by several faces
// is repeated in each of their records.
constexpr size_t HEADER_BYTES = 84;
constexpr size_t RECORD_BYTES = 50;

// Readers take a file starting with "solid" for ASCII, so the header must not.
constexpr char HEADER_TEXT[] = "binary STL written by polyvu";
static_assert(sizeof HEADER_TEXT <= 80, "the header text fits the 80 free bytes");

// Normalised cross product of the edges a-b and a-c: (0,0,0), (1,0,0), (0,1,0) give (0,0,1), and
// swapping b and c flips the sign.
Float3 unit_normal(const Float3& a, const Float3& b, const Float3& c) {
    const double ux = double{b.x} - a.x, uy = double{b.y} - a.y, uz = double{b.z} - a.z;
    const double vx = double{c.x} - a.x, vy = double{c.y} - a.y, vz = double{c.z} - a.z;
    const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A face without area has length 0, and a NaN length fails the > 0 test too; both get a zero
    // normal instead of a division by zero or a NaN.
    if (!(length > 0) || !std::isfinite(length)) return Float3{0, 0, 0};
    return Float3{static_cast<float>(nx / length), static_cast<float>(ny / length),
                  static_cast<float>(nz / length)};
}

void put_u32_le(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace

std::vector<uint8_t> build_stl_binary(const Float3* vertices, uint32_t vertex_count, const Face* faces,
                                      uint32_t face_count) {
    (void)vertex_count;
    // The zero fill also sets the last 2 bytes of each record, which the loop never writes: 12 + 3
    // * 12 = 48 of 50.
    std::vector<uint8_t> file(HEADER_BYTES + size_t{face_count} * RECORD_BYTES, 0);
    std::memset(file.data(), ' ', 80);
    std::memcpy(file.data(), HEADER_TEXT, sizeof HEADER_TEXT - 1);
    put_u32_le(file.data() + 80, face_count);
    uint8_t* record = file.data() + HEADER_BYTES;
    for (uint32_t j = 0; j < face_count; ++j, record += RECORD_BYTES) {
        const Float3& a = vertices[faces[j].a];
        const Float3& b = vertices[faces[j].b];
        const Float3& c = vertices[faces[j].c];
        const Float3 n = unit_normal(a, b, c);
        // Float3 is three packed little-endian f32, the record's layout.
        std::memcpy(record, &n, 12);
        std::memcpy(record + 12, &a, 12);
        std::memcpy(record + 24, &b, 12);
        std::memcpy(record + 36, &c, 12);
    }
    return file;
}
