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
    // The window size as of the last event read, in window coordinates. Mouse events
    // are mapped with it rather than with the size now, which may already include a
    // resize that is still waiting in the queue behind them.
    int width = 0, height = 0;
};

// Uploads `image` to the texture and draws it scaled to the window with its aspect kept,
// black bars around it.
void present_letterboxed(SdlView& view, const ClientImage& image);

// The client position under window position (wx, wy) (window coordinates, as mouse
// events give them), for the window size of view.width x view.height. False when the
// window has no area.
bool window_to_client(const SdlView& view, const ClientImage& image, int wx, int wy, int& cx, int& cy);

}  // namespace platform
