// Translation of the window system's key codes to the virtual-key codes that the control
// table and the window procedure use.
#pragma once

#include <cstdint>

namespace platform {

// The virtual-key code of an SDL key code (SDL_Keycode): letters give their upper-case
// ASCII code, digits theirs, F1 .. F12 0x70 .. 0x7B, Tab 0x09, Space 0x20, Esc 0x1B,
// numeric-pad plus 0x6B and minus 0x6D, numeric-pad digits 0x60 .. 0x69, Enter 0x0D,
// Backspace 0x08 and the arrows 0x25 .. 0x28. 0 for keys without a code here.
uint32_t virtual_key_from_sdl(int32_t sdl_keycode);

}  // namespace platform
