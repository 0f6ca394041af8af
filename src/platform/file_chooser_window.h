// The file chooser of our own on screen: its layout over the client image, drawing, hit
// tests, and the modal event loop that runs it inside the window. The layout, drawing and
// hit tests are plain functions over a ClientImage; only run_chooser_window needs SDL.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/file_chooser.h"
#include "platform/platform.h"
#include "platform/sdl_view.h"

namespace platform {

struct Box {
    int x = 0, y = 0, w = 0, h = 0;
    bool contains(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// Where the parts of the chooser sit in client coordinates. All boxes lie inside the
// image, which must be at least 320 x 240.
struct ChooserLayout {
    Box panel;
    Box title_line;
    Box folder_line;
    Box list;  // rows of ROW_HEIGHT pixels
    int visible_rows = 0;
    std::vector<Box> filter_lines;  // one per filter
    Box hint_line;
    Box open_button;
    Box cancel_button;
};
constexpr int CHOOSER_ROW_HEIGHT = 18;

ChooserLayout chooser_layout(int image_w, int image_h, size_t filter_count);

// Draws the chooser over `canvas` (which holds the dimmed program image).
void draw_chooser(const FileChooser& chooser, const ChooserLayout& layout, ClientImage& canvas);

enum class ChooserHitKind { Nothing, Entry, Filter, Open, Cancel };
struct ChooserHit {
    ChooserHitKind kind = ChooserHitKind::Nothing;
    int index = 0;  // entry index or filter index
};
ChooserHit hit_chooser(const FileChooser& chooser, const ChooserLayout& layout, int x, int y);

// Shows the chooser over `background` until a file is chosen or the chooser is
// cancelled (Esc, the Cancel button, or closing the window, which sets window_closed).
// With `save` the chooser asks for a name to write: typed text goes into its name field
// (Backspace takes back a character, and goes up a folder only when the field is empty),
// and the Save button or Enter accept it (chooser_accept_name).
struct ChooserOutcome {
    std::optional<std::string> path;
    bool window_closed = false;   // the window manager asked to close the window
    bool quit_requested = false;  // SDL_QUIT: the session ends (SIGINT, SIGTERM)
};
ChooserOutcome run_chooser_window(SdlView& view, const ClientImage& background,
                                  const std::vector<FileFilter>& filters, const std::string& last_path,
                                  bool save = false);

}  // namespace platform
