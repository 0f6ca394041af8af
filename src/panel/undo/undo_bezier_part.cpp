/*
 * Holds the Bezier editor's share of an undo step: the chosen set and full copies of every set's
 * control points. Capture copies them out of the document, unchanged compares them with it, and
 * restore copies them back, leaving the part usable again.
 */
#include <cstring>
#include <vector>

#include "panel/app.h"
#include "panel/undo/undo_parts.h"

namespace {

bool same_points(const std::vector<Float3>& a, const std::vector<Float3>& b) {
    // The bytes are compared, so 0.0 and -0.0 count as different. Empty vectors skip memcmp, since
    // their data() may be null.
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), sizeof(Float3) * a.size()) == 0);
}

struct BezierPart : UndoPart {
    int chosen = 0;
    std::vector<Float3> control_points[BEZIER_SET_COUNT];

    bool unchanged(const App& app) const override {
        if (app.doc.bezier.chosen != chosen) return false;
        for (int i = 0; i < BEZIER_SET_COUNT; ++i)
            if (!same_points(app.doc.bezier.sets[i].control_points, control_points[i])) return false;
        return true;
    }
    void restore(App& app) override {
        app.doc.bezier.chosen = chosen;
        for (int i = 0; i < BEZIER_SET_COUNT; ++i) app.doc.bezier.sets[i].control_points = control_points[i];
    }
    uint64_t bytes() const override {
        uint64_t n = sizeof(BezierPart);
        // Counts the points held, not the vectors' spare capacity.
        for (const std::vector<Float3>& points : control_points) n += sizeof(Float3) * points.size();
        return n;
    }
};

}  // namespace

std::unique_ptr<UndoPart> capture_bezier_part(const App& app) {
    auto part = std::make_unique<BezierPart>();
    part->chosen = app.doc.bezier.chosen;
    for (int i = 0; i < BEZIER_SET_COUNT; ++i)
        part->control_points[i] = app.doc.bezier.sets[i].control_points;
    return part;
}
