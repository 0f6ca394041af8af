// The bytes of the last object file read, kept so "cur object" "file" can rebuild it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "objfiles/mesh_files.h"

struct ObjectFile {
    std::vector<uint8_t> data;
    MeshFileFormat format = MeshFileFormat::Asc;  // the reader it was read with
    std::string folder;                           // where it was: a glTF file's buffers lie there
    // The mesh the start-up load read from `data`, taken by the build that follows it so
    // that a large file is parsed once.
    std::optional<MeshData> ready;
    // Changes with every file read (App::object_file_serial), so the undo history can tell
    // whether the file it holds is the one kept now without comparing the bytes.
    uint64_t generation = 0;
};
