// The undo history's bookkeeping: snapshots by plain copies, steps bounded in bytes.
#include "panel/undo/undo_history.h"

#include <algorithm>
#include <set>

#include "platform/platform.h"

uint64_t default_undo_bound() {
    // With 1 GiB of memory the bound is 256 MiB; with 8 GiB the quarter is 2 GiB and the cap
    // holds. A reported size of 0 gives the cap too.
    const uint64_t quarter = platform::physical_memory_bytes() / 4;
    return quarter != 0 && quarter < UNDO_BOUND_CAP ? quarter : UNDO_BOUND_CAP;
}

uint64_t snapshot_bytes(const ObjectSnapshot& s) {
    uint64_t bytes = sizeof(ObjectSnapshot);
    for (const std::unique_ptr<UndoPart>& part : s.parts) bytes += part->bytes();
    return bytes;
}

uint64_t history_bytes(const UndoHistory& history) {
    uint64_t bytes = 0;
    std::set<const void*> shared;
    auto add = [&](const UndoStep& step) {
        bytes += snapshot_bytes(step.state) + step.name.size();
        for (const std::unique_ptr<UndoPart>& part : step.state.parts) {
            uint64_t block_bytes = 0;
            const void* block = part->shared_block(block_bytes);
            // insert reports true just the first time an address is seen, so a file kept by five
            // steps adds its bytes once.
            if (block && shared.insert(block).second) bytes += block_bytes;
        }
    };
    for (const UndoStep& step : history.undo) add(step);
    for (const UndoStep& step : history.redo) add(step);
    return bytes;
}

namespace {

uint64_t bound_of(UndoHistory& history) {
    // 0 stands for a bound not chosen yet; the first call replaces it, and later calls use the
    // stored value.
    if (history.bound_bytes == 0) history.bound_bytes = default_undo_bound();
    return history.bound_bytes;
}

void trim(UndoHistory& history, bool may_drop_redo) {
    // The sizes are counted afresh after each drop, because removing a step frees a shared block
    // only when no other step holds it. The pending step isn't counted.
    const uint64_t bound = bound_of(history);
    while (!history.undo.empty() && history_bytes(history) > bound) history.undo.pop_front();
    while (may_drop_redo && !history.redo.empty() && history_bytes(history) > bound) history.redo.pop_front();
}

}  // namespace

void push_undo_step(UndoHistory& history, UndoStep step) {
    history.redo.clear();
    history.undo.push_back(std::move(step));
    trim(history, true);
}

void finish_undo(UndoHistory& history, ObjectSnapshot current) {
    if (history.undo.empty()) return;
    UndoStep step = std::move(history.undo.back());
    history.undo.pop_back();
    // The step keeps its name and changes sides with the replaced state, so the same command can
    // be redone.
    step.state = std::move(current);
    history.redo.push_back(std::move(step));
    trim(history, true);
}

void finish_redo(UndoHistory& history, ObjectSnapshot current) {
    if (history.redo.empty()) return;
    UndoStep step = std::move(history.redo.back());
    history.redo.pop_back();
    step.state = std::move(current);
    history.undo.push_back(std::move(step));
    // Redo steps are spared even if they alone exceed the bound; undo steps may go, including the
    // one just added.
    trim(history, false);
}
