/*
 * Keeps a copy of the document's placement and assigns it back on restore; with no memory of its
 * own to allocate, it relies on the default obtain.
 */
#include <cstring>

#include "panel/app.h"
#include "panel/undo/undo_parts.h"

namespace {

struct PlacementPart : UndoPart {
    Placement placement;

    bool unchanged(const App& app) const override {
        const Placement& now = app.doc.placement;
        // The position is compared byte by byte, so -0 and +0 differ there, while the scale is
        // compared with ==.
        return std::memcmp(now.merged_position, placement.merged_position,
                           sizeof placement.merged_position) == 0 &&
               now.merged_scale == placement.merged_scale;
    }
    void restore(App& app) override { app.doc.placement = placement; }
    uint64_t bytes() const override { return sizeof(PlacementPart); }
};

}  // namespace

std::unique_ptr<UndoPart> capture_placement_part(const App& app) {
    auto part = std::make_unique<PlacementPart>();
    part->placement = app.doc.placement;
    return part;
}
