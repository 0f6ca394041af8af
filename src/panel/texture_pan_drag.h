// Panning the texture with the right button: every move scrolls the texture by the mouse
// movement since the last one (panel/scroll_texture.h).
#pragma once

#include "panel/drags.h"

struct App;

bool pick_texture_pan(App& app, const Pointer& p, Drag& drag);
bool move_texture_pan(App& app, Drag& drag, const Pointer& p);
