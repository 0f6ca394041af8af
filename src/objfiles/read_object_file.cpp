// One entry for every object file format, so the loads need not know them one by one.
#include <new>

#include "objfiles/mesh_files.h"
#include "objfiles/objfiles.h"

namespace {

MeshReadResult read_legacy(bool is_3ds, const uint8_t* data, size_t size) {
    MeshReadResult result;
    const ObjectCounts counts = is_3ds ? count_3ds(data, size) : count_asc(data, size);
    result.mesh.vertices.resize(counts.vertices);
    result.mesh.faces.resize(counts.faces);
    // The 3DS walk reads what it counted; the ASC text may hold fewer entries than it says.
    const ObjectCounts read =
        is_3ds ? read_3ds(data, size, result.mesh.vertices.data(), result.mesh.faces.data(), &result.report)
               : read_asc(data, size, counts, result.mesh.vertices.data(), result.mesh.faces.data(),
                          &result.report);
    result.mesh.vertices.resize(read.vertices);
    result.mesh.faces.resize(read.faces);
    result.ok = true;
    return result;
}

}  // namespace

MeshReadResult read_object_file(MeshFileFormat format, const uint8_t* data, size_t size,
                                const std::string& folder, const ParseProgress& progress) {
    try {
        switch (format) {
        case MeshFileFormat::ThreeDs: return read_legacy(true, data, size);
        case MeshFileFormat::Asc: return read_legacy(false, data, size);
        case MeshFileFormat::Stl: return read_stl(data, size, progress);
        case MeshFileFormat::Ply: return read_ply(data, size);
        case MeshFileFormat::Obj: return read_obj(data, size);
        case MeshFileFormat::Gltf:
        case MeshFileFormat::Glb: return read_gltf(data, size, folder);
        }
    } catch (const std::bad_alloc&) {}
    MeshReadResult failed;
    failed.error = "Memory fail.";
    return failed;
}
