// Text with the built-in glyph sheet in 32-bit bitmaps.
#include "platform/draw_text.h"

#include "platform/glyph_sheet.h"

namespace platform {

// Both functions walk the string byte by byte, fetch a glyph for each byte from GLYPH_SHEET and go
// through its rows, one byte of bits per row with the highest bit leftmost. They differ in what a
// clear bit does: draw_text leaves the pixel beneath it, draw_text_on overwrites it. Neither
// checks bounds, so the caller has to cut the text to fit first.
void draw_text(int32_t x, int32_t y, uint32_t* dst, int32_t row_width, const char* text) {
    for (int32_t i = 0; text[i] != '\0'; ++i) {
        const uint8_t* glyph = GLYPH_SHEET[static_cast<uint8_t>(text[i])];
        const int32_t left = x + GLYPH_WIDTH * i;
        for (int32_t r = 0; r < GLYPH_HEIGHT; ++r) {
            uint32_t* row = dst + static_cast<int64_t>(y + r) * row_width + left;
            const uint8_t bits = glyph[r];
            for (int32_t k = 0; k < GLYPH_WIDTH; ++k) {
                if (bits & (0x80 >> k)) row[k] = TEXT_WHITE;
            }
        }
    }
}

void draw_text_on(int32_t x, int32_t y, uint32_t* dst, int32_t row_width, const char* text, uint32_t ink,
                  uint32_t paper) {
    for (int32_t i = 0; text[i] != '\0'; ++i) {
        // Where char is signed, bytes from 0x80 up would be negative indexes without the cast.
        const uint8_t* glyph = GLYPH_SHEET[static_cast<uint8_t>(text[i])];
        const int32_t left = x + GLYPH_WIDTH * i;
        for (int32_t r = 0; r < GLYPH_HEIGHT; ++r) {
            uint32_t* row = dst + static_cast<int64_t>(y + r) * row_width + left;
            const uint8_t bits = glyph[r];
            for (int32_t k = 0; k < GLYPH_WIDTH; ++k) {
                row[k] = (bits & (0x80 >> k)) ? ink : paper;
            }
        }
    }
}

}  // namespace platform
