// The 3DS chunk walk, shared by the counting pass and the reading pass so that their
// totals always agree.
//
// A chunk is a 6-byte header (u16 id, u32 length counting header, data and nested
// chunks) and its data. The walk follows the chunk tree: each search stays inside its
// parent chunk, so a named object without a triangle mesh (a camera, a light) can never
// make a search run on into the next named object and swallow it.
#include <algorithm>
#include <cstring>

#include "objfiles/objfiles.h"

namespace {

constexpr uint16_t MAIN_CHUNK = 0x4D4D;
constexpr uint16_t MESH_DATA = 0x3D3D;
constexpr uint16_t NAMED_OBJECT = 0x4000;
constexpr uint16_t TRIANGLE_MESH = 0x4100;
constexpr uint16_t VERTEX_LIST = 0x4110;
constexpr uint16_t FACE_LIST = 0x4120;

constexpr size_t HEADER_BYTES = 6;
constexpr size_t FILE_VERTEX_BYTES = 12;  // f32 x, y, z
constexpr size_t FILE_FACE_BYTES = 8;     // u16 a, b, c, flags

uint16_t u16_at(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

uint32_t u32_at(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// A chunk's byte range in the file, header included: [begin, end).
struct Chunk {
    size_t begin;
    size_t end;
};

struct Walk {
    const uint8_t* data;
    Float3* vertices;  // nullptr in the counting pass
    Face* faces;
    ObjectCounts totals;
    ReadReport* report;  // may be nullptr
};

void report_cut(Walk& walk, const ReadCut& cut) {
    if (walk.report && !walk.report->is_cut()) walk.report->cut = cut;
}

// Finds the first chunk with `id` among the sibling chunks that start at `from` and lie
// in [from, end). A chunk with a length below 6 leaves no way to find its successor, so
// it ends the search; a chunk running past `end` is cut there (and reported when it is
// the one found, whose contents the walk then reads).
bool find_chunk(Walk& walk, size_t from, size_t end, uint16_t id, Chunk& found) {
    const uint8_t* data = walk.data;
    size_t p = from;
    while (p <= end && end - p >= HEADER_BYTES) {
        const uint16_t chunk_id = u16_at(data + p);
        const uint32_t length = u32_at(data + p + 2);
        if (length < HEADER_BYTES) return false;
        const size_t chunk_end = length > end - p ? end : p + length;
        if (chunk_id == id) {
            if (length > end - p) report_cut(walk, ReadCut{CutPart::Chunk, length, end - p, p});
            found = Chunk{p, chunk_end};
            return true;
        }
        p = chunk_end;
    }
    return false;
}

// A list chunk's entry count (the u16 after the header), cut to the entries that fit in
// the chunk; `entries` receives the offset of the first entry.
uint32_t list_count(Walk& walk, const Chunk& list, size_t entry_bytes, CutPart part, size_t& entries) {
    const size_t body = list.begin + HEADER_BYTES;
    if (list.end - body < 2) return 0;
    entries = body + 2;
    const uint32_t stated = u16_at(walk.data + body);
    const size_t fits = (list.end - entries) / entry_bytes;
    if (stated > fits) report_cut(walk, ReadCut{part, stated, fits, list.begin});
    return static_cast<uint32_t>(std::min<size_t>(stated, fits));
}

// One triangle mesh: its vertices are appended at the running vertex total, which is the
// base of its face indices.
void walk_triangle_mesh(Walk& walk, const Chunk& mesh) {
    const uint8_t* data = walk.data;
    const size_t inside = mesh.begin + HEADER_BYTES;
    const uint32_t base = walk.totals.vertices;

    uint32_t n = 0;
    Chunk list{};
    size_t entries = 0;
    if (find_chunk(walk, inside, mesh.end, VERTEX_LIST, list)) {
        n = list_count(walk, list, FILE_VERTEX_BYTES, CutPart::VertexList, entries);
        // The file stores little-endian f32 x, y, z: the layout of Float3 on this machine.
        if (walk.vertices && n > 0) std::memcpy(walk.vertices + base, data + entries, n * FILE_VERTEX_BYTES);
    }

    if (find_chunk(walk, inside, mesh.end, FACE_LIST, list)) {
        const uint32_t m = list_count(walk, list, FILE_FACE_BYTES, CutPart::FaceList, entries);
        for (uint32_t j = 0; j < m; ++j) {
            const uint8_t* face = data + entries + j * FILE_FACE_BYTES;
            const uint32_t a = u16_at(face), b = u16_at(face + 2), c = u16_at(face + 4);
            if (a >= n || b >= n || c >= n) {  // names a vertex of no mesh of its own
                if (walk.report) ++walk.report->left_out.missing_vertex;
                continue;
            }
            if (walk.faces) walk.faces[walk.totals.faces] = Face{a + base, b + base, c + base};
            ++walk.totals.faces;
        }
    }
    walk.totals.vertices = base + n;
}

void walk_named_object(Walk& walk, const Chunk& object) {
    const uint8_t* name = walk.data + object.begin + HEADER_BYTES;
    const uint8_t* name_end = walk.data + object.end;
    const uint8_t* zero = std::find(name, name_end, uint8_t{0});
    if (zero == name_end) {  // cut inside its name: nothing of it can be trusted
        report_cut(walk, ReadCut{CutPart::ObjectName, 0, 0, object.begin});
        return;
    }

    Chunk mesh{};
    const size_t after_name = static_cast<size_t>(zero + 1 - walk.data);
    if (find_chunk(walk, after_name, object.end, TRIANGLE_MESH, mesh)) walk_triangle_mesh(walk, mesh);
}

ObjectCounts walk_3ds(const uint8_t* data, size_t size, Float3* vertices, Face* faces, ReadReport* report) {
    Walk walk{data, vertices, faces, ObjectCounts{0, 0}, report};
    if (size < HEADER_BYTES || u16_at(data) != MAIN_CHUNK || u32_at(data + 2) != size) {
        // A file that starts as 3DS but whose main chunk is not the whole file.
        if (size < 2 || u16_at(data) == MAIN_CHUNK)
            report_cut(walk, ReadCut{CutPart::MainChunk, size < HEADER_BYTES ? 0 : u32_at(data + 2), size});
        return walk.totals;
    }

    Chunk mesh_data{};
    if (!find_chunk(walk, HEADER_BYTES, size, MESH_DATA, mesh_data)) return walk.totals;

    Chunk object{};
    size_t p = mesh_data.begin + HEADER_BYTES;
    while (find_chunk(walk, p, mesh_data.end, NAMED_OBJECT, object)) {
        walk_named_object(walk, object);
        p = object.end;
    }
    return walk.totals;
}

}  // namespace

ObjectCounts count_3ds(const uint8_t* data, size_t size) {
    return walk_3ds(data, size, nullptr, nullptr, nullptr);
}

ObjectCounts read_3ds(const uint8_t* data, size_t size, Float3* vertices, Face* faces, ReadReport* report) {
    return walk_3ds(data, size, vertices, faces, report);
}
