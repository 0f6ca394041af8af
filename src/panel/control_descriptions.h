// What each panel control does, in a few words, for the hover tooltip and `--help`
// ("Rm ins fac: remove faces hidden inside the object (K)").
#pragma once

#include <string>

#include "panel/control_table.h"

// The description of a control, lower case, no full stop.
const char* control_description(ControlId id);

// The name of a virtual-key code as the help and the tooltips write it: "F12", "Tab",
// "Space", "K", "numeric-pad +", "Home"; "0xNN" for a code without a name.
std::string key_name(uint32_t key);

// The keys that reach a control, by name, joined with ", ": a key shared with an earlier
// control in table order reaches that one only, so it is left out. Empty: mouse only.
std::string control_keys(const ControlTable& table, ControlId id);

// "LABEL: DESCRIPTION (KEYS)", the label without its trailing spaces, "(mouse only)"
// for a control no key reaches.
std::string control_tooltip(const ControlTable& table, ControlId id);
