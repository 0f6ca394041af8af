/*
 * Checks how SDL keycodes become virtual-key codes: letters and digits give their uppercase ASCII
 * value, function and keypad keys give codes of their own, and a key without a code gives 0.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/window_keys.h"

using platform::virtual_key_from_sdl;

TEST(WindowKeys, KeysOfTheControlTableGetTheirVirtualKeyCodes) {
    struct Case {
        SDL_Keycode sdl;
        uint32_t vk;
    };
    const Case cases[] = {
        {SDLK_a, 'A'},        {SDLK_n, 'N'},         {SDLK_z, 'Z'},      {SDLK_0, '0'},
        {SDLK_9, '9'},        {SDLK_F1, 0x70},       {SDLK_F2, 0x71},    {SDLK_F11, 0x7A},
        {SDLK_F12, 0x7B},     {SDLK_TAB, 0x09},      {SDLK_SPACE, 0x20}, {SDLK_ESCAPE, 0x1B},
        {SDLK_KP_PLUS, 0x6B}, {SDLK_KP_MINUS, 0x6D}, {SDLK_KP_0, 0x60},  {SDLK_KP_1, 0x61},
        {SDLK_KP_9, 0x69},    {SDLK_RETURN, 0x0D},
    };
    for (const Case& c : cases) EXPECT_EQ(virtual_key_from_sdl(c.sdl), c.vk) << SDL_GetKeyName(c.sdl);
}

TEST(WindowKeys, KeysWithoutACodeGiveZero) {
    // The main keyboard's plus and minus give 0 although the keypad's translate: SDL gives them
    // separate keycodes.
    for (SDL_Keycode k : {SDLK_LSHIFT, SDLK_F13, SDLK_CAPSLOCK, SDLK_PLUS, SDLK_MINUS, SDLK_UNKNOWN})
        EXPECT_EQ(virtual_key_from_sdl(k), 0u) << SDL_GetKeyName(k);
}
