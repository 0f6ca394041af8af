// libFuzzer target: the ASC passes, count_asc sizing the arrays for read_asc.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "objfiles/objfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ObjectCounts counts = count_asc(data, size);
    std::vector<Float3> vertices(counts.vertices);
    std::vector<Face> faces(counts.faces);
    const ObjectCounts read = read_asc(data, size, counts, vertices.data(), faces.data());
    if (read.vertices > counts.vertices || read.faces > counts.faces) std::abort();
    for (uint32_t i = 0; i < read.faces; ++i) {
        const Face& f = faces[i];
        if (f.a >= read.vertices || f.b >= read.vertices || f.c >= read.vertices) std::abort();
    }
    return 0;
}
