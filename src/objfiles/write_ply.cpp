// Binary little-endian PLY writer: float positions and triangles as uchar-counted int lists.
#include <cstring>
#include <string>

#include "objfiles/mesh_files.h"

std::vector<uint8_t> build_ply_binary(const Float3* vertices, uint32_t vertex_count, const Face* faces,
                                      uint32_t face_count) {
    const std::string header =
        "ply\nformat binary_little_endian 1.0\ncomment written by polyvu\nelement vertex " +
        std::to_string(vertex_count) +
        "\nproperty float x\nproperty float y\nproperty float z\nelement face " + std::to_string(face_count) +
        "\nproperty list uchar int vertex_indices\nend_header\n";
    constexpr size_t FACE_BYTES = 1 + 3 * 4;
    std::vector<uint8_t> file(header.size() + size_t{vertex_count} * 12 + size_t{face_count} * FACE_BYTES);
    std::memcpy(file.data(), header.data(), header.size());
    uint8_t* p = file.data() + header.size();
    // Float3 is three packed little-endian f32, and indices stay below 2^31 (the object's
    // vertex limit), so each fits a little-endian int as is.
    if (vertex_count > 0) std::memcpy(p, vertices, size_t{vertex_count} * 12);
    p += size_t{vertex_count} * 12;
    for (uint32_t j = 0; j < face_count; ++j, p += FACE_BYTES) {
        p[0] = 3;
        std::memcpy(p + 1, &faces[j], 12);
    }
    return file;
}
