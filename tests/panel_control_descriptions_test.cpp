// The tooltip texts of the panel's controls: label, description and the keys that reach
// the control.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "panel/control_descriptions.h"
#include "panel/control_table.h"

// With no key of its own, a control gets an empty key list, and its tooltip says "(mouse only)"
// instead.
TEST(ControlDescriptions, TooltipsNameTheControlWhatItDoesAndItsKeys) {
    const ControlTable t = make_control_table();
    EXPECT_EQ(control_tooltip(t, CTRL_RM_INS_FAC), "Rm ins fac: remove faces hidden inside the object (K)");
    EXPECT_EQ(control_tooltip(t, CTRL_ZOOM_IN), "zoom in: zoom in by 1.2 (F3, numeric-pad +)");
    // A key shared with an earlier control reaches that one only.
    EXPECT_EQ(control_keys(t, CTRL_LP_QUALITY), "");
    EXPECT_NE(control_tooltip(t, CTRL_LP_QUALITY).find("(mouse only)"), std::string::npos);
    EXPECT_EQ(control_keys(t, CTRL_NEXTM_EDIT), "G");
    EXPECT_EQ(control_keys(t, CTRL_RM_UNU_VER), "H");
}

TEST(ControlDescriptions, EveryControlHasItsOwnDescription) {
    std::set<std::string> seen;
    // Control ids start at 1 and include CONTROL_COUNT.
    for (int i = 1; i <= CONTROL_COUNT; ++i) {
        // insert reports false for a text already in the set, so a description copied from another
        // control fails.
        const std::string d = control_description(static_cast<ControlId>(i));
        EXPECT_FALSE(d.empty()) << i;
        EXPECT_TRUE(seen.insert(d).second) << d;
    }
}

// The codes are Windows virtual keys: F1 to F12 run from 0x70 to 0x7B, and letters are their own
// capital characters. A code without a name comes out as hex text.
TEST(ControlDescriptions, KeyNames) {
    EXPECT_EQ(key_name(0x70), "F1");
    EXPECT_EQ(key_name(0x7B), "F12");
    EXPECT_EQ(key_name('K'), "K");
    EXPECT_EQ(key_name(0x09), "Tab");
    EXPECT_EQ(key_name(0x20), "Space");
    EXPECT_EQ(key_name(0x24), "Home");
    EXPECT_EQ(key_name(0x6D), "numeric-pad -");
    EXPECT_EQ(key_name(0xEE), "0xEE");
}
