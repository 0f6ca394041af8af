/*
 * Keeps the long pipe's segment count and control points by value, so the part needs no memory
 * beyond itself and restoring has nothing to obtain. Capture and restore copy between the part and
 * the document's curve, and a restore also empties the samples derived from that curve.
 */
#include <algorithm>
#include <cstring>
#include <iterator>

#include "panel/app.h"
#include "panel/undo/undo_parts.h"

namespace {

struct PipePart : UndoPart {
    uint32_t segments = 0;
    Float3 control_points[PIPE_MAX_CONTROL_POINTS] = {};

    bool unchanged(const App& app) const override {
        const PipeCurve& curve = app.doc.pipe.curve;
        // The whole fixed-size array is compared, whatever the segment count, just as it is
        // captured and restored whole.
        return curve.pipe_segments == segments &&
               std::memcmp(curve.pipe_control_points, control_points, sizeof control_points) == 0;
    }
    void restore(App& app) override {
        PipeCurve& curve = app.doc.pipe.curve;
        curve.pipe_segments = segments;
        std::copy(std::begin(control_points), std::end(control_points), curve.pipe_control_points);
        app.doc.pipe.samples.sample_count = 0;  // the curve may have moved: sample it again
    }
    uint64_t bytes() const override { return sizeof(PipePart); }
};

}  // namespace

std::unique_ptr<UndoPart> capture_pipe_part(const App& app) {
    auto part = std::make_unique<PipePart>();
    const PipeCurve& curve = app.doc.pipe.curve;
    part->segments = curve.pipe_segments;
    std::copy(std::begin(curve.pipe_control_points), std::end(curve.pipe_control_points),
              part->control_points);
    return part;
}
