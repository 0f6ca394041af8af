// libFuzzer target: the PLY reader. Whatever the bytes, it ends, stays inside them, and
// every face it gives names a vertex it gives.
#include <cstdint>
#include <cstdlib>

#include "objfiles/mesh_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const MeshReadResult r = read_ply(data, size);
    if (!r.ok && (r.error.empty() || !r.mesh.vertices.empty() || !r.mesh.faces.empty())) std::abort();
    const size_t n = r.mesh.vertices.size();
    for (const Face& f : r.mesh.faces)
        if (f.a >= n || f.b >= n || f.c >= n) std::abort();
    // The words of the loads come from the report alone, whatever it holds.
    if (refusal_reason(MeshFileFormat::Ply, r).empty() && r.mesh.faces.empty()) std::abort();
    left_out_text(r.report);
    return 0;
}
