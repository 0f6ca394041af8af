// Letterboxed presentation of the client image in the SDL window (see sdl_view.h).
#include "platform/sdl_view.h"

#include <SDL.h>

#include "platform/letterbox.h"

namespace platform {

void present_letterboxed(SdlView& view, const ClientImage& image) {
    if (!view.renderer || !view.texture || image.width <= 0 || image.height <= 0) return;
    // A null rectangle updates the whole texture, so the image must have the texture's size. Rows
    // are packed without padding: 640 pixels make a pitch of 2560 bytes.
    SDL_UpdateTexture(view.texture, nullptr, image.pixels.data(), image.width * 4);
    int out_w = 0, out_h = 0;
    SDL_GetRendererOutputSize(view.renderer, &out_w, &out_h);
    Letterbox box = fit_letterbox(out_w, out_h, image.width, image.height);
    // The clear covers the whole output in this colour; what the copy leaves uncovered becomes the
    // bars.
    SDL_SetRenderDrawColor(view.renderer, 0, 0, 0, 255);
    SDL_RenderClear(view.renderer);
    if (box.w > 0 && box.h > 0) {
        SDL_Rect dst = {box.x, box.y, box.w, box.h};
        SDL_RenderCopy(view.renderer, view.texture, nullptr, &dst);
    }
    SDL_RenderPresent(view.renderer);
}

bool window_to_client(const SdlView& view, const ClientImage& image, int wx, int wy, int& cx, int& cy) {
    if (!view.window) return false;
    // Fitted in window coordinates, the units of wx and wy, whereas drawing fits to the renderer's
    // output pixels.
    Letterbox box = fit_letterbox(view.width, view.height, image.width, image.height);
    return output_to_client(box, image.width, image.height, wx, wy, cx, cy);
}

}  // namespace platform
