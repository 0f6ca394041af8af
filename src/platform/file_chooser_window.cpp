// The chooser on screen (see file_chooser_window.h). It draws into a copy of the client
// image, dimmed, and runs its own event loop until the user decides: a modal dialog, as
// the desktop's own would be.
#include "platform/file_chooser_window.h"

#include <SDL.h>

#include <algorithm>

#include "platform/glyph_sheet.h"
#include "platform/draw_text.h"

namespace platform {

namespace {

constexpr uint32_t kPanelColour = 0x202830;
constexpr uint32_t kFrameColour = 0x80A0C0;
constexpr uint32_t kSelectedColour = 0x3060A0;
constexpr uint32_t kButtonColour = 0x405060;
constexpr uint32_t kDimTextColour = 0xA0A8B0;
constexpr uint32_t kFolderTextColour = 0xFFE080;

// Clips the box to the image, so a box may stick out over an edge: x -2 with w 10 paints columns 0
// to 7.
void fill(ClientImage& image, const Box& b, uint32_t colour) {
    int x0 = std::max(b.x, 0), y0 = std::max(b.y, 0);
    int x1 = std::min(b.x + b.w, image.width), y1 = std::min(b.y + b.h, image.height);
    for (int y = y0; y < y1; ++y)
        std::fill(image.pixels.begin() + size_t(y) * image.width + x0,
                  image.pixels.begin() + size_t(y) * image.width + x1, colour);
}

// Draws four one-pixel strips inside the box, so the outline adds nothing to its size: {10, 10,
// 100, 20} has its bottom strip at y 29 and its right strip at x 109.
void frame(ClientImage& image, const Box& b, uint32_t colour) {
    fill(image, {b.x, b.y, b.w, 1}, colour);
    fill(image, {b.x, b.y + b.h - 1, b.w, 1}, colour);
    fill(image, {b.x, b.y, 1, b.h}, colour);
    fill(image, {b.x + b.w - 1, b.y, 1, b.h}, colour);
}

// The glyph sheet has ASCII shapes only; other bytes (UTF-8 names) show as '?'.
std::string printable(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '?';
    return out;
}

// Text cut to fit `box` (its start kept, or its end when keep_end), drawn at its left,
// vertically centred. Nothing is drawn when the box can't hold one line.
void text_in(ClientImage& image, const Box& box, const std::string& text, uint32_t ink, uint32_t paper,
             bool keep_end = false) {
    // The whole box must lie in the image: draw_text_on gets the pixels and the row width but no
    // height, so the bottom edge has to be checked here.
    if (box.h < GLYPH_HEIGHT || box.w < 8 || box.x < 0 || box.y < 0 || box.x + box.w > image.width ||
        box.y + box.h > image.height)
        return;
    // A character cell is 8 pixels wide and a partial cell is not used: a 700 pixel box holds 87
    // characters.
    size_t fits = size_t(box.w / 8);
    std::string shown = printable(text);
    if (shown.size() > fits) {
        // Three cells or fewer leave no room for text beside the dots, so the plain start is
        // shown, even with keep_end. With 10 cells and 15 characters, keep_end gives "..." and the
        // last 7.
        if (fits <= 3)
            shown = shown.substr(0, fits);
        else if (keep_end)
            shown = "..." + shown.substr(shown.size() - (fits - 3));
        else
            shown = shown.substr(0, fits - 3) + "...";
    }
    if (shown.empty()) return;
    draw_text_on(box.x, box.y + (box.h - GLYPH_HEIGHT) / 2, image.pixels.data(), image.width, shown.c_str(),
                 ink, paper);
}

}  // namespace

// Places the fixed rows from both ends, y moving down from the title and bottom moving up from the
// buttons; the list takes what is left between them. An 800 x 600 image with 3 filters gives a
// panel at 40, 20 of 720 x 560, a list from y 74 and 22 visible rows.
ChooserLayout chooser_layout(int image_w, int image_h, size_t filter_count) {
    ChooserLayout l;
    // At most 720 x 560, and always 40 less than the image, which leaves a margin of at least 20
    // pixels on each side once centred.
    int w = std::min(720, image_w - 40), h = std::min(560, image_h - 40);
    l.panel = {(image_w - w) / 2, (image_h - h) / 2, w, h};
    int x = l.panel.x + 10, inner_w = w - 20;
    int y = l.panel.y + 8;
    l.title_line = {x, y, inner_w, CHOOSER_ROW_HEIGHT};
    y += CHOOSER_ROW_HEIGHT + 4;
    l.folder_line = {x, y, inner_w, CHOOSER_ROW_HEIGHT};
    y += CHOOSER_ROW_HEIGHT + 6;
    // Bottom up: buttons, hint, filters (at most what leaves five list rows).
    int bottom = l.panel.y + h - 8;
    l.cancel_button = {x + inner_w - 90, bottom - 24, 90, 24};
    l.open_button = {x + inner_w - 190, bottom - 24, 90, 24};
    // Ends 10 pixels before the Open button. The max keeps the width from going negative in a
    // narrow panel.
    l.hint_line = {x, bottom - 24, std::max(inner_w - 200, 0), 24};
    bottom -= 30;
    // The max with 0 must come before the conversion to size_t below, where a negative count would
    // turn into a huge one.
    int max_filters = std::max(0, (bottom - y - 5 * CHOOSER_ROW_HEIGHT) / CHOOSER_ROW_HEIGHT);
    // Filters past this limit get no line, so they are neither drawn nor found by hit_chooser.
    size_t shown_filters = std::min(filter_count, size_t(max_filters));
    // The first filter stands highest: of three, they start 3, 2 and 1 rows above bottom.
    for (size_t i = 0; i < shown_filters; ++i)
        l.filter_lines.push_back(
            {x, bottom - int(shown_filters - i) * CHOOSER_ROW_HEIGHT, inner_w, CHOOSER_ROW_HEIGHT});
    bottom -= int(shown_filters) * CHOOSER_ROW_HEIGHT + 6;
    l.visible_rows = std::max(1, (bottom - y) / CHOOSER_ROW_HEIGHT);
    // The height is a whole number of rows, not all the space left, so a click inside the list
    // always falls on one of the visible_rows.
    l.list = {x, y, inner_w, l.visible_rows * CHOOSER_ROW_HEIGHT};
    return l;
}

// Paints back to front, each part over the panel. The layout must have been made for this
// chooser's filters, because filter_lines and c.filters are read with the same index.
void draw_chooser(const FileChooser& c, const ChooserLayout& l, ClientImage& canvas) {
    fill(canvas, l.panel, kPanelColour);
    frame(canvas, l.panel, kFrameColour);
    text_in(canvas, l.title_line, c.save ? "Save as" : "Open", TEXT_WHITE, kPanelColour);
    // Keeps the end of a long path, so the folder one is in stays readable while its parents are
    // cut.
    text_in(canvas, l.folder_line, "Folder: " + c.directory, kDimTextColour, kPanelColour, true);
    // Stands 2 pixels outside the list, so the bar of a selected row never paints over it.
    frame(canvas, {l.list.x - 2, l.list.y - 2, l.list.w + 4, l.list.h + 4}, kFrameColour);
    for (int row = 0; row < l.visible_rows; ++row) {
        size_t index = size_t(c.top + row);
        Box line = {l.list.x, l.list.y + row * CHOOSER_ROW_HEIGHT, l.list.w, CHOOSER_ROW_HEIGHT};
        if (index >= c.entries.size()) {
            // The notice takes the first row after the entries, so it shows below whatever entries
            // there are instead of replacing them.
            if (!c.readable && index == c.entries.size())
                text_in(canvas, line, "  (this folder can't be read)", kDimTextColour, kPanelColour);
            continue;
        }
        const ChooserEntry& e = c.entries[index];
        bool selected = int(index) == c.selected;
        // One colour serves both the bar and the paper behind the letters, so the text does not
        // cut a panel-coloured strip out of the bar.
        uint32_t paper = selected ? kSelectedColour : kPanelColour;
        if (selected) fill(canvas, line, paper);
        // The parent entry is tested first; as a directory it would otherwise be labelled like any
        // other folder, with a slash.
        std::string label =
            e.name == ".." ? "  .. (parent folder)" : (e.is_directory ? "  " + e.name + "/" : "  " + e.name);
        text_in(canvas, line, label, e.is_directory ? kFolderTextColour : TEXT_WHITE, paper);
    }
    for (size_t i = 0; i < l.filter_lines.size(); ++i) {
        std::string mark = i == c.filter ? "(*) " : "( ) ";
        text_in(canvas, l.filter_lines[i], mark + c.filters[i].description,
                i == c.filter ? TEXT_WHITE : kDimTextColour, kPanelColour);
    }
    if (c.save) {
        // The name field takes the hint's place beside the buttons.
        fill(canvas, l.hint_line, kSelectedColour);
        if (c.name_selected) {
            // The selected name in inverse, as a text field shows a selection.
            const int label = 6 * 8;
            text_in(canvas, l.hint_line, "Name: ", TEXT_WHITE, kSelectedColour);
            // The label takes six cells, 48 pixels, so the field moves right by that and shrinks
            // by the same, keeping its right edge. If less than one cell is left, text_in draws
            // nothing.
            Box picked = {l.hint_line.x + label, l.hint_line.y, l.hint_line.w - label, l.hint_line.h};
            text_in(canvas, picked, c.name, kSelectedColour, TEXT_WHITE, true);
        } else {
            // The underscore stands for the caret. Keeping the end holds it in view while a long
            // name is typed.
            text_in(canvas, l.hint_line, "Name: " + c.name + "_", TEXT_WHITE, kSelectedColour, true);
        }
    } else if (!c.name.empty() || !c.name_problem.empty()) {
        // The path field, once something is typed or pasted; its end stays in view.
        const std::string problem = c.name_problem.empty() ? "" : "  (" + c.name_problem + ")";
        fill(canvas, l.hint_line, kSelectedColour);
        // The problem comes last, so when the line is too long the start of the path is cut before
        // the message is.
        text_in(canvas, l.hint_line, "Path: " + c.name + "_" + problem, TEXT_WHITE, kSelectedColour, true);
    } else {
        text_in(canvas, l.hint_line, "Type a path or Enter open, Bksp up, Tab filter, Esc cancel",
                kDimTextColour, kPanelColour);
    }
    for (const Box* b : {&l.open_button, &l.cancel_button}) {
        fill(canvas, *b, kButtonColour);
        frame(canvas, *b, kFrameColour);
    }
    // Both words have four letters, 32 pixels, so an offset of 29 centres them in the 90 pixel
    // button. "Cancel" has 48 pixels and so starts at 21.
    text_in(canvas, {l.open_button.x + 29, l.open_button.y, 40, l.open_button.h}, c.save ? "Save" : "Open",
            TEXT_WHITE, kButtonColour);
    text_in(canvas, {l.cancel_button.x + 21, l.cancel_button.y, 56, l.cancel_button.h}, "Cancel", TEXT_WHITE,
            kButtonColour);
}

// Changes nothing in the chooser; it only names the part under the point, with the same layout
// that draw_chooser used. Panel background and empty list rows give Nothing.
ChooserHit hit_chooser(const FileChooser& c, const ChooserLayout& l, int x, int y) {
    ChooserHit hit;
    if (l.open_button.contains(x, y)) {
        hit.kind = ChooserHitKind::Open;
    } else if (l.cancel_button.contains(x, y)) {
        hit.kind = ChooserHitKind::Cancel;
    } else if (l.list.contains(x, y)) {
        // Rows count from the list's top edge and the scroll position is added: with top 10 and
        // the list at y 74, a click at y 115 is row 2, entry 12.
        int index = c.top + (y - l.list.y) / CHOOSER_ROW_HEIGHT;
        if (index < int(c.entries.size())) {
            hit.kind = ChooserHitKind::Entry;
            hit.index = index;
        }
    } else {
        for (size_t i = 0; i < l.filter_lines.size(); ++i)
            if (l.filter_lines[i].contains(x, y)) {
                hit.kind = ChooserHitKind::Filter;
                hit.index = int(i);
            }
    }
    return hit;
}

// The path is set only when accepting or activating returns one. Every other way out returns it
// empty, and the two flags tell a closed window and a quit from a plain cancel.
ChooserOutcome run_chooser_window(SdlView& view, const ClientImage& background,
                                  const std::vector<FileFilter>& filters, const std::string& last_path,
                                  bool save) {
    ChooserOutcome outcome;
    FileChooser chooser = open_chooser(filters, last_path);
    chooser.save = save;
    // The proposal's own name, when it names a file, is where a save starts, selected.
    if (save && !last_path.empty() && last_path.back() != '/') {
        // "/home/a/part.stl" proposes "part.stl"; a path without a slash is proposed whole. One
        // that ends in a slash names a folder and is left out by the test above.
        const size_t slash = last_path.find_last_of('/');
        chooser_propose_name(chooser, last_path.substr(slash == std::string::npos ? 0 : slash + 1));
    }
    // Enter and the Open button open the typed path when there is one, else the selected
    // entry; in save mode they take the name.
    auto accept = [&] {
        if (save) return chooser_accept_name(chooser);
        return chooser.name.empty() ? chooser_activate(chooser) : chooser_open_typed(chooser);
    };
    // Typed text arrives as text events while the chooser is open.
    struct TextInput {
        // Remembers whether the chooser itself switched text input on. The destructor then
        // switches it off on each return below, and input that was already active stays active.
        bool on;
        explicit TextInput(bool start) : on(start) {
            if (on) SDL_StartTextInput();
        }
        ~TextInput() {
            if (on) SDL_StopTextInput();
        }
    } text_input(!SDL_IsTextInputActive());
    // Computed once: the canvas keeps the background's size for the whole run, and a resized
    // window changes only how it is presented.
    ChooserLayout layout = chooser_layout(background.width, background.height, chooser.filters.size());
    ClientImage dimmed = background;
    // Halves each colour channel. The shift drops the low bit of one channel into the top of the
    // next, and the mask clears it: 0xFF8040 becomes 0x7FC020, then 0x7F4020.
    for (uint32_t& p : dimmed.pixels) p = (p >> 1) & 0x7F7F7F;
    ClientImage canvas = dimmed;
    auto redraw = [&] {
        // Starts again from the dimmed image, so nothing of the previous drawing remains.
        canvas.pixels = dimmed.pixels;
        draw_chooser(chooser, layout, canvas);
        present_letterboxed(view, canvas);
    };
    auto keep_visible = [&] { chooser_move_selection(chooser, 0, layout.visible_rows); };
    redraw();
    for (;;) {
        SDL_Event e;
        // Zero means SDL failed to wait; leaving as if cancelled avoids spinning on the error.
        if (!SDL_WaitEvent(&e)) return outcome;
        switch (e.type) {
        case SDL_QUIT: outcome.quit_requested = true; return outcome;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                outcome.window_closed = true;
                return outcome;
            }
            // This loop has taken the event off the queue, so the new size must be stored here,
            // before the redraw and the next click use the view.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                view.width = e.window.data1;
                view.height = e.window.data2;
            }
            break;
        case SDL_KEYDOWN:
            switch (e.key.keysym.sym) {
            case SDLK_ESCAPE: return outcome;
            case SDLK_UP: chooser_move_selection(chooser, -1, layout.visible_rows); break;
            case SDLK_DOWN: chooser_move_selection(chooser, 1, layout.visible_rows); break;
            case SDLK_PAGEUP:
                chooser_move_selection(chooser, -layout.visible_rows, layout.visible_rows);
                break;
            case SDLK_PAGEDOWN:
                chooser_move_selection(chooser, layout.visible_rows, layout.visible_rows);
                break;
            case SDLK_HOME:
                // A step as long as the list reaches the first entry from any selection; holding
                // it within the list is left to chooser_move_selection.
                chooser_move_selection(chooser, -int(chooser.entries.size()), layout.visible_rows);
                break;
            case SDLK_END:
                chooser_move_selection(chooser, int(chooser.entries.size()), layout.visible_rows);
                break;
            case SDLK_BACKSPACE:
                // True when the field had something to erase; only otherwise does the key leave
                // the folder.
                if (chooser_erase_typed(chooser)) break;
                chooser_go_up(chooser);
                keep_visible();
                break;
            case SDLK_v:  // Ctrl+V pastes into the field
                // Without Ctrl the letter itself arrives as SDL_TEXTINPUT, so typing it here too
                // would double it.
                if (!(e.key.keysym.mod & KMOD_CTRL)) break;
                if (char* pasted = SDL_GetClipboardText()) {
                    chooser_type(chooser, pasted);
                    // SDL hands over its own allocation, which the caller must release with
                    // SDL_free.
                    SDL_free(pasted);
                }
                break;
            case SDLK_TAB: chooser_set_filter(chooser, chooser.filter + 1); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER:
                if ((outcome.path = accept())) return outcome;
                keep_visible();
                break;
            default: break;
            }
            break;
        case SDL_TEXTINPUT: chooser_type(chooser, e.text.text); break;
        case SDL_MOUSEWHEEL: {
            int count = int(chooser.entries.size());
            // Three rows a notch, and the selection stays, even out of view. With 40 entries and
            // 22 rows top ends at 18; the max with 0 keeps the upper limit valid for a list
            // shorter than the view.
            chooser.top =
                std::clamp(chooser.top - 3 * e.wheel.y, 0, std::max(count - layout.visible_rows, 0));
            break;
        }
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.button != SDL_BUTTON_LEFT) break;
            int x = 0, y = 0;
            if (!window_to_client(view, background, e.button.x, e.button.y, x, y)) break;
            ChooserHit hit = hit_chooser(chooser, layout, x, y);
            if (hit.kind == ChooserHitKind::Cancel) return outcome;
            if (hit.kind == ChooserHitKind::Filter) chooser_set_filter(chooser, size_t(hit.index));
            if (hit.kind == ChooserHitKind::Entry) {
                // Must be read before the selection moves, since afterwards the comparison would
                // hold for every click. The first click of a pair selects the entry and the second
                // opens it.
                bool again = chooser.selected == hit.index && e.button.clicks >= 2;
                if (save) {
                    chooser_select_for_save(chooser, hit.index);
                } else {
                    chooser.selected = hit.index;
                }
                if (again) {
                    // A double click opens the entry clicked, whatever the path field holds.
                    if ((outcome.path = save ? accept() : chooser_activate(chooser))) return outcome;
                    keep_visible();
                }
            }
            if (hit.kind == ChooserHitKind::Open) {
                if ((outcome.path = accept())) return outcome;
                keep_visible();
            }
            break;
        }
        // This continue goes to the for loop and skips the redraw, so mouse movement does not
        // repaint the window; the breaks above all reach it.
        default: continue;  // nothing changed: no redraw
        }
        redraw();
    }
}

}  // namespace platform
