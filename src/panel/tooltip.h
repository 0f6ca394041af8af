// The panel's tooltips: the pointer resting on a control for TOOLTIP_DELAY_SECONDS shows
// the control's name, what it does and its keys in a box beside it (the text of
// control_tooltip). Only in the window: headless runs never depend on the clock.
#pragma once

#include <cstdint>

#include "platform/platform.h"

struct App;

constexpr double TOOLTIP_DELAY_SECONDS = 0.5;
constexpr uint32_t TOOLTIP_PAPER = 0xFFFFE1, TOOLTIP_INK = 0x000000, TOOLTIP_FRAME = 0x505050;

struct PanelTooltip {
    uint16_t control = 0;  // the control under the resting pointer (0: none)
    double since = 0;      // when the pointer came onto it, monotonic seconds
    // The client rectangle the box was last drawn in (w 0: none).
    int x = 0, y = 0, w = 0, h = 0;
};

// Follows the pointer: a move onto another control starts its delay; a move off the
// controls, a key, a button, the wheel or the pointer leaving the window ends it.
void track_tooltip(App& app, const platform::Message& message, double now);

// Blackens where the box was last drawn, before the turn's copies: parts of the client
// image that no copy covers (beside the scroll bar) would keep it otherwise.
void erase_tooltip(App& app);

// Draws the tooltip into the client image once the delay has passed, below the control
// (above it when there is no room), moved left as far as it must to fit. Called after
// the turn's copies, so it lies on top until the next turn draws it again.
void draw_tooltip(App& app, double now);
