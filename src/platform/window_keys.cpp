// SDL key codes to virtual-key codes (see window_keys.h).
#include "platform/window_keys.h"

#include <SDL.h>

#include "platform/platform.h"

namespace platform {

// The ranges are tested before the switch, each mapped by its offset from the first key; Ctrl and
// Shift play no part here, as translate() reads them separately.
uint32_t virtual_key_from_sdl(int32_t sdl_keycode) {
    SDL_Keycode k = sdl_keycode;
    // Letters give the capital's code whether or not Shift is held: SDLK_c is 'c', offset 2, so
    // 'C' (0x43).
    if (k >= SDLK_a && k <= SDLK_z) return uint32_t('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return uint32_t('0' + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return uint32_t(VK_F1 + (k - SDLK_F1));
    switch (k) {
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 0x0D;
    case SDLK_BACKSPACE: return 0x08;
    case SDLK_HOME: return VK_HOME;
    case SDLK_LEFT: return 0x25;
    case SDLK_UP: return 0x26;
    case SDLK_RIGHT: return 0x27;
    case SDLK_DOWN: return 0x28;
    // Needs its own case: the pad range below would turn it into 0x61 + 9 = 0x6A.
    case SDLK_KP_0: return 0x60;
    default: break;
    }
    // SDL numbers the pad digits 1 .. 9 consecutively, with 0 after 9.
    if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return uint32_t(0x61 + (k - SDLK_KP_1));
    // Zero means no mapping, and translate() then queues no message.
    return 0;
}

}  // namespace platform
