// The keys and mouse actions of the window, as `--help` lists them: every panel control
// that a key reaches (from the control table), the keys without a button, and the mouse.
#pragma once

#include <string>

#include "panel/control_table.h"

std::string keys_and_mouse_help_text(const ControlTable& table);
