// The SDL objects of the one window and how the client image is shown in it. Internal
// to the window backend and its file chooser.
#pragma once

#include "platform/platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

struct SdlView {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;  // streaming, the client image's size
};

// Uploads `image` to the texture and draws it scaled to the window with its aspect kept,
// black bars around it.
void present_letterboxed(SdlView& view, const ClientImage& image);

// The client position under window position (wx, wy) (window coordinates, as mouse
// events give them). False when the window has no area.
bool window_to_client(SdlView& view, const ClientImage& image, int wx, int wy, int& cx, int& cy);

}  // namespace platform
