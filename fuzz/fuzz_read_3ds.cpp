// libFuzzer target: the 3DS walk. count_3ds sizes the arrays exactly as the program does,
// read_3ds fills them, and every face must index a vertex that exists.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "objfiles/objfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ObjectCounts counts = count_3ds(data, size);
    // Exactly the sizes of the object's blocks, so an overrun is a sanitizer report.
    std::vector<Float3> vertices(counts.vertices);
    std::vector<Face> faces(counts.faces);
    const ObjectCounts read = read_3ds(data, size, vertices.data(), faces.data());
    if (read.vertices != counts.vertices || read.faces != counts.faces) std::abort();
    for (const Face& f : faces)
        if (f.a >= read.vertices || f.b >= read.vertices || f.c >= read.vertices) std::abort();
    return 0;
}
