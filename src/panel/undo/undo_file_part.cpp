/*
 * Lets undo steps share one copy of the object file, told apart by its generation number; the
 * contents are never compared. A new copy is made only when the nearest steps hold none of the
 * current generation.
 */
#include "panel/undo/undo_file_part.h"

#include "panel/app.h"

namespace {

uint64_t generation_of(const std::shared_ptr<const ObjectFile>& file) { return file ? file->generation : 0; }

std::shared_ptr<const ObjectFile> kept_in(const ObjectSnapshot& snapshot, uint64_t generation) {
    for (const std::unique_ptr<UndoPart>& part : snapshot.parts)
        if (const auto* file_part = dynamic_cast<const FilePart*>(part.get()))
            if (generation_of(file_part->file) == generation) return file_part->file;
    return nullptr;
}

}  // namespace

bool FilePart::unchanged(const App& app) const {
    return generation_of(file) == app.doc.object_file.generation;
}

void FilePart::restore(App& app) {
    // Skipping an equal generation saves copying the whole file back.
    if (file && file->generation != app.doc.object_file.generation) app.doc.object_file = *file;
}

const void* FilePart::shared_block(uint64_t& bytes) const {
    bytes = file ? file->data.size() : 0;
    // The address identifies the block, so parts sharing a file return the same pointer.
    return file.get();
}

std::unique_ptr<UndoPart> capture_file_part(const App& app) {
    const UndoHistory& h = app.doc.undo;
    const uint64_t generation = app.doc.object_file.generation;
    auto part = std::make_unique<FilePart>();
    // The pending step is searched first, then the newest undo and redo steps.
    if (h.has_pending) part->file = kept_in(h.pending.state, generation);
    if (!part->file && !h.undo.empty()) part->file = kept_in(h.undo.back().state, generation);
    if (!part->file && !h.redo.empty()) part->file = kept_in(h.redo.back().state, generation);
    if (!part->file) part->file = std::make_shared<const ObjectFile>(app.doc.object_file);
    return part;
}
