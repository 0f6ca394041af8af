// The 3DS image of "save obj.": one named object with an empty name holding one triangle
// mesh, its vertex list and its face list, nested as the reader expects.
#include <cstring>

#include "objfiles/objfiles.h"

namespace {

constexpr uint32_t LIMIT_3DS = 65535;  // u16 counts and indices

struct Image3ds {
    std::vector<uint8_t>& bytes;
    size_t at = 0;

    void u8(uint8_t v) { bytes[at++] = v; }
    void u16(uint32_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    void chunk(uint16_t id, uint32_t length) {
        u16(id);
        u32(length);
    }
};

uint32_t written_vertex_count(const MeshObject& object) {
    return object.view_vertices ? object.vertex_count : 0;
}

uint32_t written_face_count(const MeshObject& object) {
    return object.faces && written_vertex_count(object) > 0 ? object.face_count : 0;
}

}  // namespace

bool fits_3ds_limits(const MeshObject& object) {
    const uint32_t v = written_vertex_count(object), f = written_face_count(object);
    if (v > LIMIT_3DS || f > LIMIT_3DS) return false;
    for (uint32_t j = 0; j < f; ++j) {
        const Face& face = object.faces[j];
        if (face.a > LIMIT_3DS || face.b > LIMIT_3DS || face.c > LIMIT_3DS) return false;
    }
    return true;
}

std::vector<uint8_t> build_3ds_image(const MeshObject& object) {
    if (!fits_3ds_limits(object)) return {};
    const uint32_t v = written_vertex_count(object), f = written_face_count(object);
    const uint32_t length = 41 + 12 * v + 8 * f;  // below 2^20 within the limits

    std::vector<uint8_t> bytes(length);
    Image3ds out{bytes};
    out.chunk(0x4D4D, length);       // main
    out.chunk(0x3D3D, length - 6);   // mesh data
    out.chunk(0x4000, length - 12);  // named object
    out.u8(0);                       // empty name
    out.chunk(0x4100, length - 19);  // triangle mesh
    out.chunk(0x4110, 8 + 12 * v);   // vertex list
    out.u16(v);
    // Little-endian f32 x, y, z: the layout of Float3 on this machine, copied bit for bit.
    if (v > 0) std::memcpy(bytes.data() + out.at, object.view_vertices, 12 * static_cast<size_t>(v));
    out.at += 12 * static_cast<size_t>(v);
    out.chunk(0x4120, 8 + 8 * f);  // face list
    out.u16(f);
    for (uint32_t j = 0; j < f; ++j) {
        const Face& face = object.faces[j];
        out.u16(face.a);
        out.u16(face.b);
        out.u16(face.c);
        out.u16(0);  // flags
    }
    return bytes;
}
