// STL reader: binary records or ASCII facets, a soup of corners welded into a mesh.
#include <algorithm>
#include <cstring>
#include <new>

#include "objfiles/mesh_files.h"
#include "objfiles/text_scan.h"
#include "objfiles/weld_corners.h"

namespace {

constexpr size_t HEADER_BYTES = 84;  // 80 free bytes and the u32 facet count
constexpr size_t RECORD_BYTES = 50;  // normal, three corners (f32 x 12) and a u16

uint32_t u32_le(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

Float3 float3_le(const uint8_t* p) {
    // Little-endian f32 is this machine's layout.
    Float3 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

bool starts_with_solid(const uint8_t* data, size_t size) {
    const uint8_t* p = text_scan::skip_spaces(data, data + size);
    return static_cast<size_t>(data + size - p) >= 5 && std::memcmp(p, "solid", 5) == 0;
}

// The records present, welded straight from the file's bytes.
MeshData weld_binary(const uint8_t* data, size_t size, const ParseProgress& progress) {
    const uint64_t stated = u32_le(data + 80);
    const uint64_t present = (size - HEADER_BYTES) / RECORD_BYTES;
    const size_t n = static_cast<size_t>(stated < present ? stated : present);
    const uint8_t* records = data + HEADER_BYTES;
    return weld_corners(
        n, [records](size_t k) { return float3_le(records + (k / 3) * RECORD_BYTES + 12 + (k % 3) * 12); },
        progress);
}

uint64_t line_at(const uint8_t* data, const uint8_t* p) {
    return 1 + static_cast<uint64_t>(std::count(data, p, uint8_t{'\n'}));
}

// Facets as "vertex x y z" corners inside loops; the other words ("facet normal ...",
// "endfacet", "solid name", "endsolid") only frame them. A loop of k > 3 corners adds the
// fan of k - 2 triangles; a loop of fewer corners, or a corner without three numbers,
// adds nothing and is counted as left out. Text that ends inside a facet (before its
// "endloop" or "endfacet") is a file cut short.
std::vector<Float3> ascii_corners(const uint8_t* data, size_t size, ReadReport& report, bool& any_loop) {
    using namespace text_scan;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    std::vector<Float3> corners;
    // A corner takes at least "vertex 0 0 0" of text: this bounds the reservation.
    corners.reserve(size / 14 + 3);
    std::vector<Float3> loop;
    bool in_loop = false, in_facet = false, loop_sound = true;
    uint64_t facets = 0;  // facets whose loop is closed
    const uint8_t* loop_start = data;

    auto close_loop = [&] {
        ++facets;
        if (loop_sound && loop.size() >= 3) {
            for (size_t k = 1; k + 1 < loop.size(); ++k) {
                corners.push_back(loop[0]);
                corners.push_back(loop[k]);
                corners.push_back(loop[k + 1]);
            }
        } else {
            LeftOutFaces& left = report.left_out;
            ++(loop_sound ? left.too_few_corners : left.bad_number);
            if (left.first_line == 0) left.first_line = line_at(data, loop_start);
        }
        loop.clear();
        in_loop = false;
        loop_sound = true;
    };

    while ((p = skip_spaces(p, end)) < end) {
        const uint8_t* word_end = skip_token(p, end);
        if (token_is(p, word_end, "vertex")) {
            p = word_end;
            Float3 v{0, 0, 0};
            bool sound = true;
            for (float* c : {&v.x, &v.y, &v.z}) {
                p = skip_blanks(p, end);
                if (!parse_float(p, end, *c)) sound = false;
            }
            if (!in_loop) {
                // A corner outside "outer loop" still belongs to a facet: start one.
                in_loop = true;
                any_loop = true;
                loop_start = word_end;
            }
            if (sound) {
                loop.push_back(v);
            } else {
                loop_sound = false;
            }
            continue;
        }
        if (token_is(p, word_end, "loop") || token_is(p, word_end, "facet")) {
            if (in_loop && !loop.empty()) close_loop();
            if (token_is(p, word_end, "facet")) in_facet = true;
            if (token_is(p, word_end, "loop")) {
                in_loop = true;
                any_loop = true;
                loop_start = p;
            }
        } else if (token_is(p, word_end, "endloop") || token_is(p, word_end, "endfacet") ||
                   token_is(p, word_end, "endsolid")) {
            if (in_loop) close_loop();
            if (!token_is(p, word_end, "endloop")) in_facet = false;
        }
        p = word_end;
    }
    if (in_loop || in_facet) {
        report.cut.part = CutPart::Facet;
        report.cut.present = facets;
        report.cut.line = line_at(data, end);
    }
    return corners;
}

}  // namespace

MeshReadResult read_stl(const uint8_t* data, size_t size, const ParseProgress& progress) {
    MeshReadResult result;
    bool stopped = false;
    const ParseProgress report = [&](uint64_t done, uint64_t total) {
        stopped = progress && !progress(done, total);
        return !stopped;
    };
    try {
        const bool binary_size_matches =
            size >= HEADER_BYTES && HEADER_BYTES + uint64_t{u32_le(data + 80)} * RECORD_BYTES == size;
        bool any_loop = false;
        std::vector<Float3> corners;
        if (!binary_size_matches && starts_with_solid(data, size))
            corners = ascii_corners(data, size, result.report, any_loop);
        // Binary files often start their header with "solid" too: one cut short (so its
        // size is not that of its count) holds no facet as text, and has zero bytes.
        const bool binary = !any_loop && (binary_size_matches || !starts_with_solid(data, size) ||
                                          (size >= HEADER_BYTES && std::memchr(data, 0, size)));
        if (!binary) {
            if (!any_loop) {
                result.error = "Not an STL file: the text holds no facet.";
                return result;
            }
            result.mesh = weld_positions(corners, report);
        } else {
            result.report = ReadReport{};
            if (size < HEADER_BYTES) {
                result.error = "Not an STL file: too short for a binary STL header.";
                return result;
            }
            const uint64_t stated = u32_le(data + 80);
            const uint64_t present = (size - HEADER_BYTES) / RECORD_BYTES;
            if (stated > present) result.report.cut = ReadCut{CutPart::TriangleList, stated, present};
            result.mesh = weld_binary(data, size, report);
        }
        if (stopped) {
            result = MeshReadResult{};
            result.error = STOPPED_READ;
            return result;
        }
        result.ok = true;
    } catch (const std::bad_alloc&) {
        result = MeshReadResult{};
        result.error = "Memory fail.";
    }
    return result;
}
