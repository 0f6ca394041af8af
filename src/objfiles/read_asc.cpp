// The ASC reader: it searches forward for markers instead of parsing lines, so it takes
// the text "save obj." writes and ASC files of the same shape from other software. Every
// search stops at the end of the data; a failed search ends the reading with what has
// been read so far.
#include <algorithm>
#include <cstring>

#include "objfiles/objfiles.h"

namespace {

constexpr size_t NOT_FOUND = static_cast<size_t>(-1);

// The fewest bytes of text that one entry can be read from: "Vert" and the three letters
// and coordinates of a vertex; "Face", the face number and three indices of a face.
constexpr size_t MIN_VERTEX_TEXT = 10;
constexpr size_t MIN_FACE_TEXT = 8;

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

struct Text {
    const uint8_t* data;
    size_t size;

    size_t find(size_t from, const char* word) const {
        const size_t length = std::strlen(word);
        if (from >= size || size - from < length) return NOT_FOUND;
        const uint8_t* hit = std::search(data + from, data + size, word, word + length);
        return hit == data + size ? NOT_FOUND : static_cast<size_t>(hit - data);
    }
    size_t find_byte(size_t from, uint8_t byte) const {
        for (size_t p = from; p < size; ++p)
            if (data[p] == byte) return p;
        return NOT_FOUND;
    }
    size_t find_digit(size_t from) const {
        for (size_t p = from; p < size; ++p)
            if (is_digit(data[p])) return p;
        return NOT_FOUND;
    }
    // The first byte that can start a coordinate: a digit, "." or "-".
    size_t find_number(size_t from) const {
        for (size_t p = from; p < size; ++p)
            if (is_digit(data[p]) || data[p] == '.' || data[p] == '-') return p;
        return NOT_FOUND;
    }
    // The last digit of the run that starts at `first`.
    size_t run_last(size_t first) const {
        size_t p = first;
        while (p + 1 < size && is_digit(data[p + 1])) ++p;
        return p;
    }
    // The next number from `from`: its value, and `last` the position of its last digit.
    bool next_uint(size_t from, uint32_t& value, size_t& last) const {
        const size_t first = find_digit(from);
        if (first == NOT_FOUND) return false;
        last = run_last(first);
        value = parse_uint_backwards(data, last);
        return true;
    }
};

// The two counts as stored, and the position of the last digit of the face count.
// Returns false when even the vertex count is missing.
bool find_counts(const Text& text, ObjectCounts& counts, size_t& after) {
    counts = ObjectCounts{0, 0};
    const size_t vertices = text.find(0, "Vertices");
    if (vertices == NOT_FOUND || !text.next_uint(vertices, counts.vertices, after)) return false;
    const size_t faces = text.find(after + 1, "Face");
    if (faces == NOT_FOUND || !text.next_uint(faces, counts.faces, after)) {
        after = NOT_FOUND;
        return true;
    }
    return true;
}

// The faces read whole so far: those kept and those left out.
uint64_t faces_seen(const ObjectCounts& read, const ReadReport* report) {
    return read.faces + (report ? report->left_out.missing_vertex : 0);
}

}  // namespace

ObjectCounts count_asc(const uint8_t* data, size_t size) {
    const Text text{data, size};
    ObjectCounts counts{0, 0};
    size_t after = 0;
    find_counts(text, counts, after);
    counts.vertices = static_cast<uint32_t>(std::min<size_t>(counts.vertices, size / MIN_VERTEX_TEXT));
    counts.faces = static_cast<uint32_t>(std::min<size_t>(counts.faces, size / MIN_FACE_TEXT));
    return counts;
}

ObjectCounts read_asc(const uint8_t* data, size_t size, ObjectCounts counts, Float3* vertices, Face* faces,
                      ReadReport* report) {
    const Text text{data, size};
    ObjectCounts stored{0, 0};
    size_t p = 0;
    if (!find_counts(text, stored, p) || p == NOT_FOUND) return ObjectCounts{0, 0};
    const uint32_t vertex_total = std::min(stored.vertices, counts.vertices);
    const uint32_t face_total = std::min(stored.faces, counts.faces);
    ObjectCounts read{0, 0};
    // A search that fails before a count is reached: the text holds less than it says.
    auto cut = [&](CutPart part) {
        if (report && !report->is_cut())
            report->cut = ReadCut{part, part == CutPart::VertexList ? stored.vertices : stored.faces,
                                  part == CutPart::VertexList ? read.vertices : faces_seen(read, report)};
        return read;
    };

    // Each search starts one byte after where the previous one stopped.
    p = text.find(p + 1, "Vert");  // normally "Vertex list:"
    if (p == NOT_FOUND) return vertex_total > 0 ? cut(CutPart::VertexList) : read;
    for (; read.vertices < vertex_total; ++read.vertices) {
        p = text.find(p + 1, "Vert");
        if (p == NOT_FOUND) return cut(CutPart::VertexList);
        float xyz[3];
        for (int axis = 0; axis < 3; ++axis) {
            p = text.find_byte(p + 1, static_cast<uint8_t>("XYZ"[axis]));
            if (p == NOT_FOUND) return cut(CutPart::VertexList);
            p = text.find_number(p + 1);
            if (p == NOT_FOUND) return cut(CutPart::VertexList);
            xyz[axis] = parse_float(data, size, p);
        }
        vertices[read.vertices] = Float3{xyz[0], xyz[1], xyz[2]};
    }
    if (vertex_total < stored.vertices) return cut(CutPart::VertexList);

    p = text.find(p + 1, "Face");  // normally "Face list:"
    if (p == NOT_FOUND) return face_total > 0 ? cut(CutPart::FaceList) : read;
    for (uint32_t j = 0; j < face_total; ++j) {
        p = text.find(p + 1, "Face");
        if (p == NOT_FOUND) return cut(CutPart::FaceList);
        uint32_t number = 0, index[3];
        if (!text.next_uint(p + 1, number, p)) return cut(CutPart::FaceList);  // the face number
        for (int k = 0; k < 3; ++k) {
            if (!text.next_uint(p + 1, index[k], p)) return cut(CutPart::FaceList);
            p += 2;  // the next search starts three bytes after the last digit
        }
        // A face that names a vertex the file does not hold is left out.
        if (index[0] >= read.vertices || index[1] >= read.vertices || index[2] >= read.vertices) {
            if (report) ++report->left_out.missing_vertex;
            continue;
        }
        faces[read.faces++] = Face{index[0], index[1], index[2]};
    }
    if (face_total < stored.faces) return cut(CutPart::FaceList);
    return read;
}
