#include "panel/scroll_texture.h"

#include <cstring>

#include "maps/maps.h"

void scroll_texture(uint32_t* t, int dx, int dy) {
    // A move of a whole texture size or more copies nothing (every texel would come
    // from outside the map).
    if (dy >= MAP_SIZE || dy <= -MAP_SIZE) dy = 0;
    if (dx >= MAP_SIZE || dx <= -MAP_SIZE) dx = 0;
    // memmove gives the same result as the texel-by-texel copies in their stated
    // directions: increasing t for an upward move, decreasing for a downward one.
    if (dy > 0)
        std::memmove(t, t + MAP_SIZE * dy, sizeof(uint32_t) * (MAP_TEXELS - MAP_SIZE * dy));
    else if (dy < 0)
        std::memmove(t + MAP_SIZE * -dy, t, sizeof(uint32_t) * (MAP_TEXELS - MAP_SIZE * -dy));
    for (int row = 0; dx != 0 && row < MAP_SIZE; ++row) {
        uint32_t* r = t + row * MAP_SIZE;
        if (dx > 0)
            std::memmove(r, r + dx, sizeof(uint32_t) * (MAP_SIZE - dx));
        else
            std::memmove(r - dx, r, sizeof(uint32_t) * (MAP_SIZE + dx));
    }
}
