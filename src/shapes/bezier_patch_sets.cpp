// The Bezier patch sets in read-write memory, and the chosen one.
#include "shapes/bezier_surface.h"

void make_bezier_patch_sets(BezierPatchSet sets[BEZIER_SET_COUNT]) {
    for (int s = 0; s < BEZIER_SET_COUNT; ++s) {
        const BezierPatchTable& table = BEZIER_PATCH_TABLES[s];
        BezierPatchSet& set = sets[s];
        set.patch_count = table.patch_count;
        set.control_point_count = table.control_point_count;
        set.control_points.assign(table.control_points, table.control_points + table.control_point_count);
        // The published tables count from 1; from here on entry value e names point e.
        const size_t entries = size_t(table.patch_count) * PATCH_ENTRIES;
        set.patch_indices.resize(entries);
        for (size_t e = 0; e < entries; ++e) set.patch_indices[e] = uint16_t(table.patch_indices[e] - 1);
    }
}

const BezierPatchSet* chosen_set(const BezierModel& model) {
    return model.chosen >= 1 && model.chosen <= BEZIER_SET_COUNT ? &model.sets[model.chosen - 1] : nullptr;
}

BezierPatchSet* chosen_set(BezierModel& model) {
    return model.chosen >= 1 && model.chosen <= BEZIER_SET_COUNT ? &model.sets[model.chosen - 1] : nullptr;
}
