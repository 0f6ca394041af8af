// Text in the program's 32-bit bitmaps (the panel, the status strip, the file chooser)
// with the built-in 8 x 16 font. Pixels are 0x00RRGGBB words, rows top to bottom;
// `row_width` is the distance in pixels from one row to the next.
#pragma once

#include <cstdint>

namespace platform {

constexpr uint32_t TEXT_WHITE = 0xFFFFFF;

// Draws the zero-terminated text with the glyph sheet, the first character's top-left
// pixel at (x, y) and character i at x + 8 i. Ink pixels become white 0xFFFFFF; every
// other pixel is left unchanged. There is no clipping: the caller places the whole text
// (8 pixels per character, 16 rows) inside the bitmap.
void draw_text(int32_t x, int32_t y, uint32_t* dst, int32_t row_width, const char* text);

// Like draw_text, but opaque: every pixel of the text's glyph cells is written, ink
// pixels with `ink` and the others with `paper`. Same placement rule.
void draw_text_on(int32_t x, int32_t y, uint32_t* dst, int32_t row_width, const char* text, uint32_t ink,
                  uint32_t paper);

}  // namespace platform
