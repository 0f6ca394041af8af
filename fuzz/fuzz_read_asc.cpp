// libFuzzer target: the ASC passes, count_asc sizing the arrays for read_asc exactly as
// the program does.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "objfiles/mesh_files.h"
#include "objfiles/objfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ObjectCounts counts = count_asc(data, size);
    // A lying header must never ask for more than the text can hold (10 bytes a vertex,
    // 8 a face).
    if (uint64_t{counts.vertices} * 10 > size || uint64_t{counts.faces} * 8 > size) std::abort();
    // Exactly the counted sizes, so an overrun is a sanitizer report.
    std::vector<Float3> vertices(counts.vertices);
    std::vector<Face> faces(counts.faces);
    ReadReport report;
    const ObjectCounts read = read_asc(data, size, counts, vertices.data(), faces.data(), &report);
    if (read.vertices > counts.vertices || read.faces > counts.faces) std::abort();
    for (uint32_t i = 0; i < read.faces; ++i) {
        const Face& f = faces[i];
        if (f.a >= read.vertices || f.b >= read.vertices || f.c >= read.vertices) std::abort();
    }
    // A cut reports no more present than promised.
    if (report.is_cut() && report.cut.present > report.cut.promised) std::abort();
    left_out_text(report);
    return 0;
}
