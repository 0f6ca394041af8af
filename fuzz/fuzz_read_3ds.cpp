// libFuzzer target: the 3DS walk. count_3ds sizes the arrays exactly as the program does,
// read_3ds fills them, and every face must index a vertex that exists.
//
// The walk rejects a file whose main-chunk length is not the file size, so almost every
// mutation of a seed would stop at that first test. Each input is therefore also walked
// with that length patched to the input's size, which lets the mutations reach the chunk
// tree below.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "objfiles/mesh_files.h"
#include "objfiles/objfiles.h"

namespace {

void walk_and_check(const uint8_t* data, size_t size) {
    const ObjectCounts counts = count_3ds(data, size);
    // A vertex takes 12 bytes of the file and a face 8, so the totals are bounded by it.
    if (uint64_t{counts.vertices} * 12 > size || uint64_t{counts.faces} * 8 > size) std::abort();
    // Exactly the sizes of the object's blocks, so an overrun is a sanitizer report.
    std::vector<Float3> vertices(counts.vertices);
    std::vector<Face> faces(counts.faces);
    ReadReport report;
    const ObjectCounts read = read_3ds(data, size, vertices.data(), faces.data(), &report);
    if (read.vertices != counts.vertices || read.faces != counts.faces) std::abort();
    for (const Face& f : faces)
        if (f.a >= read.vertices || f.b >= read.vertices || f.c >= read.vertices) std::abort();
    MeshReadResult result;
    result.ok = true;
    result.report = report;
    result.mesh.faces = faces;
    if (refusal_reason(MeshFileFormat::ThreeDs, result).empty() && faces.empty()) std::abort();
    left_out_text(report);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    walk_and_check(data, size);
    if (size >= 6 && size <= UINT32_MAX) {
        // A copy of exactly `size` bytes, so reads past the end are still reported.
        std::vector<uint8_t> patched(data, data + size);
        patched[0] = 0x4D;
        patched[1] = 0x4D;
        const uint32_t length = static_cast<uint32_t>(size);
        for (int k = 0; k < 4; ++k) patched[2 + k] = static_cast<uint8_t>(length >> (8 * k));
        walk_and_check(patched.data(), patched.size());
    }
    return 0;
}
