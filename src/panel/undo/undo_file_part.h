// The kept object file's part of an undo snapshot. Every snapshot taken while the same
// file was kept shares one copy of it.
#pragma once

#include <memory>

#include "panel/object_file.h"
#include "panel/undo/undo_history.h"

struct FilePart : UndoPart {
    std::shared_ptr<const ObjectFile> file;

    // Files are told apart by their generation, without comparing the bytes.
    bool unchanged(const App& app) const override;
    void restore(App& app) override;
    uint64_t bytes() const override { return sizeof(FilePart); }
    const void* shared_block(uint64_t& bytes) const override;
    bool describes_mesh() const override { return true; }
};

// The file kept now, shared with the snapshot of the pending step or the newest undo or
// redo step when one holds the same generation.
std::unique_ptr<UndoPart> capture_file_part(const App& app);
