/*
 * Keeps the values of the controls that choose the object and writes them back on restore. Capture
 * can run after the input has already stepped one of them, so it works out that control's earlier
 * value instead of taking the present one.
 */
#include "panel/app.h"
#include "panel/undo/undo_parts.h"

namespace {

constexpr int SOURCE_CONTROL_COUNT = 4;
// values[i] belongs to the control at index i here, in capture, comparison and restore alike.
constexpr ControlId SOURCE_CONTROLS[SOURCE_CONTROL_COUNT] = {CTRL_CUR_OBJECT, CTRL_BEZIER_SR, CTRL_LONG_PIPE,
                                                             CTRL_LP_SEGS_CN};

struct SourceControlsPart : UndoPart {
    uint8_t values[SOURCE_CONTROL_COUNT] = {};

    bool unchanged(const App& app) const override {
        for (int i = 0; i < SOURCE_CONTROL_COUNT; ++i)
            if (app.ui.controls.value(SOURCE_CONTROLS[i]) != values[i]) return false;
        return true;
    }
    void restore(App& app) override {
        for (int i = 0; i < SOURCE_CONTROL_COUNT; ++i) app.ui.controls[SOURCE_CONTROLS[i]].value = values[i];
    }
    uint64_t bytes() const override { return sizeof(SourceControlsPart); }
};

}  // namespace

std::unique_ptr<UndoPart> capture_source_controls_part(const App& app, uint16_t stepped) {
    auto part = std::make_unique<SourceControlsPart>();
    for (int i = 0; i < SOURCE_CONTROL_COUNT; ++i) {
        const ControlRecord& control = app.ui.controls[SOURCE_CONTROLS[i]];
        // A step goes forward and wraps, so it is taken back the same way: with 4 options, 2 came
        // from 1 and 0 came from 3. The test for 0 options keeps 0 - 1 from being stored as 255.
        part->values[i] = control.value;
        // The step that chose the command has already happened: the value before it.
        if (SOURCE_CONTROLS[i] == stepped && control.option_count != 0)
            part->values[i] = uint8_t(control.value == 0 ? control.option_count - 1 : control.value - 1);
    }
    return part;
}
