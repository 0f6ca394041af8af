// The plain colours the overlays, the editors and the panel draw in (0x00RRGGBB), one name
// each. A pick that compares a drawn pixel names the constant its drawing used.
#pragma once

#include <cstdint>

constexpr uint32_t PALETTE_GREEN = 0x00FF00;
constexpr uint32_t PALETTE_CYAN = 0x00FFFF;
constexpr uint32_t PALETTE_MAGENTA = 0xFF00FF;
constexpr uint32_t PALETTE_YELLOW = 0xFFFF00;
constexpr uint32_t PALETTE_WHITE = 0xFFFFFF;
