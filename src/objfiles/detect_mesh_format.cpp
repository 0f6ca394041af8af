// Which reader a file goes to: unmistakable starts, then the extension, then the content.
#include <cstring>

#include "objfiles/mesh_files.h"
#include "objfiles/text_scan.h"

namespace {

// Gives the text after the last dot, without the dot and with only A to Z lowered. A dot before
// the last slash belongs to a folder, so "a.b/mesh" gives "" while "a.b/mesh.STL" gives "stl".
std::string lower_extension(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string extension = path.substr(dot + 1);
    for (char& c : extension)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return extension;
}

// The length test comes first, so memcmp never reads past the data when the file is shorter than
// the text.
bool starts_with(const uint8_t* data, size_t size, const char* text) {
    const size_t n = std::strlen(text);
    return size >= n && std::memcmp(data, text, n) == 0;
}

// The count is built byte by byte, so neither alignment nor the machine's byte order matters. It
// is held in 64 bits because 50 * n would wrap in 32 for a large count. A count of 2 needs exactly
// 184 bytes.
bool is_binary_stl_size(const uint8_t* data, size_t size) {
    if (size < 84) return false;
    const uint64_t n =
        uint64_t{data[80]} | uint64_t{data[81]} << 8 | uint64_t{data[82]} << 16 | uint64_t{data[83]} << 24;
    return 84 + 50 * n == size;
}

const uint8_t* first_text(const uint8_t* data, size_t size) {
    return text_scan::skip_spaces(data, data + size);
}

// A line that starts with "v" and a blank, in the first 64 KiB.
bool has_obj_vertex_line(const uint8_t* data, size_t size) {
    const uint8_t* end = data + (size < 65536 ? size : 65536);
    for (const uint8_t* p = data; p < end; p = text_scan::next_line(p, end)) {
        const uint8_t* q = text_scan::skip_blanks(p, end);
        // The blank after "v" keeps "vn" and "vt" lines from matching; q + 1 is checked before
        // q[1] is read.
        if (q + 1 < end && q[0] == 'v' && text_scan::is_blank(q[1])) return true;
    }
    return false;
}

}  // namespace

MeshFileFormat detect_mesh_format(const std::string& path, const uint8_t* data, size_t size) {
    if (starts_with(data, size, "glTF")) return MeshFileFormat::Glb;
    if (starts_with(data, size, "ply\n") || starts_with(data, size, "ply\r\n")) return MeshFileFormat::Ply;

    const std::string extension = lower_extension(path);
    static const struct {
        const char* extension;
        MeshFileFormat format;
    } EXTENSIONS[] = {{"3ds", MeshFileFormat::ThreeDs}, {"asc", MeshFileFormat::Asc},
                      {"stl", MeshFileFormat::Stl},     {"ply", MeshFileFormat::Ply},
                      {"obj", MeshFileFormat::Obj},     {"gltf", MeshFileFormat::Gltf},
                      {"glb", MeshFileFormat::Glb}};
    // An empty or unknown extension equals no entry and falls through to the content tests.
    for (const auto& entry : EXTENSIONS)
        if (extension == entry.extension) return entry.format;

    if (size >= 2 && data[0] == 0x4D && data[1] == 0x4D) return MeshFileFormat::ThreeDs;
    // Tested before "solid", since the free-form header of a binary STL may itself begin with that
    // word.
    if (is_binary_stl_size(data, size)) return MeshFileFormat::Stl;
    const uint8_t* text = first_text(data, size);
    // Only the bytes left after the leading spaces count, so the prefix tests below stay inside
    // the data.
    const size_t text_size = static_cast<size_t>(data + size - text);
    if (starts_with(text, text_size, "solid")) return MeshFileFormat::Stl;
    if (starts_with(text, text_size, "{")) return MeshFileFormat::Gltf;
    // Lines are searched, not just the start, because an OBJ may open with comments or other
    // statements.
    if (has_obj_vertex_line(data, size)) return MeshFileFormat::Obj;
    return MeshFileFormat::Asc;
}

const char* mesh_format_name(MeshFileFormat format) {
    switch (format) {
    case MeshFileFormat::ThreeDs: return "3DS";
    case MeshFileFormat::Asc: return "ASC";
    case MeshFileFormat::Stl: return "STL";
    case MeshFileFormat::Ply: return "PLY";
    case MeshFileFormat::Obj: return "OBJ";
    case MeshFileFormat::Gltf:
    case MeshFileFormat::Glb: return "glTF";
    }
    // Reached only by a value outside the enumeration; callers still get a valid string.
    return "";
}

// `format` is written only when the result is true; otherwise it keeps the caller's value.
bool save_format_for_path(const std::string& path, MeshFileFormat& format) {
    const std::string extension = lower_extension(path);
    if (extension == "stl") {
        format = MeshFileFormat::Stl;
    } else if (extension == "ply") {
        format = MeshFileFormat::Ply;
    } else if (extension == "obj") {
        format = MeshFileFormat::Obj;
    } else {
        return false;
    }
    return true;
}
