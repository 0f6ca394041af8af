// The window backend: one resizable SDL window showing the client image letterboxed,
// SDL events turned into the program's window messages, and the desktop's dialogs.
//
// The queue follows the rules the program was written for: mouse moves are coalesced to
// the latest position while a move is the newest message, and a Paint message appears
// only when the window was exposed or a repaint was asked for and nothing else waits.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "platform/desktop_dialog.h"
#include "platform/file_chooser_window.h"
#include "platform/letterbox.h"
#include "platform/platform.h"
#include "platform/sdl_view.h"
#include "platform/window_keys.h"

namespace platform {

namespace {

// Room left around the client area for the window manager's frame and title bar.
constexpr int kDecorationWidth = 16;
constexpr int kDecorationHeight = 48;
constexpr int kTopStripRows = 30;
// The smallest screen the program lays out (see the command line's limits); on a
// smaller display the window is scaled down.
constexpr int kMinScreenWidth = 640;
constexpr int kMinScreenHeight = 512;

bool is_set(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

bool has_display() { return is_set("DISPLAY") || is_set("WAYLAND_DISPLAY"); }

bool video_driver_chosen_by_user() { return is_set("SDL_VIDEODRIVER"); }

// SDL's driver list for the display variables that are set (X11 first, as SDL orders
// them).
const char* desktop_drivers() {
    bool x11 = is_set("DISPLAY"), wayland = is_set("WAYLAND_DISPLAY");
    if (x11 && wayland) return "x11,wayland";
    return wayland ? "wayland" : "x11";
}

bool is_desktop_driver(const char* name) {
    return name && (std::strcmp(name, "x11") == 0 || std::strcmp(name, "wayland") == 0);
}

class WindowBackend final : public Backend {
public:
    explicit WindowBackend(const LaunchOptions& options) : first_answer_(options.file) {
        const char* path = std::getenv("PATH");
        dialog_program_ = find_dialog_program(path ? path : "/usr/bin:/bin");
    }

    ~WindowBackend() override {
        destroy_window();
        SDL_Quit();
    }

    void screen_size(int& width, int& height) override {
        SDL_Rect usable = usable_bounds();
        width = std::max(usable.w - kDecorationWidth, kMinScreenWidth);
        height = std::max(usable.h - kDecorationHeight - kTopStripRows, kMinScreenHeight);
    }

    bool create_window(const char* title, int client_width, int client_height) override {
        if (client_width <= 0 || client_height <= 0) return false;
        title_ = title ? title : "";
        image_.width = client_width;
        image_.height = client_height;
        image_.pixels.assign(size_t(client_width) * size_t(client_height), 0);
        // The client image normally fits; on a display that is too small the window
        // starts scaled down to fit.
        SDL_Rect usable = usable_bounds();
        Letterbox fit =
            fit_letterbox(std::min(client_width, usable.w - kDecorationWidth),
                          std::min(client_height, usable.h - kDecorationHeight), client_width, client_height);
        int w = std::max(fit.w, 64), h = std::max(fit.h, 64);
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        view_.window = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                        SDL_WINDOW_RESIZABLE);
        if (!view_.window) return fail("cannot create the window");
        SDL_GetWindowSize(view_.window, &view_.width, &view_.height);
        view_.renderer = SDL_CreateRenderer(view_.window, -1, 0);
        if (!view_.renderer) view_.renderer = SDL_CreateRenderer(view_.window, -1, SDL_RENDERER_SOFTWARE);
        if (!view_.renderer) return fail("cannot create a renderer");
        view_.texture = SDL_CreateTexture(view_.renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                          client_width, client_height);
        if (!view_.texture) return fail("cannot create the window's texture");
        show();
        return true;
    }

    void destroy_window() override {
        if (view_.texture) SDL_DestroyTexture(view_.texture);
        if (view_.renderer) SDL_DestroyRenderer(view_.renderer);
        if (view_.window) SDL_DestroyWindow(view_.window);
        view_ = SdlView{};
    }

    void show() override {
        present_letterboxed(view_, image_);
        dirty_ = false;
    }

    std::optional<std::string> open_file_dialog(const std::vector<FileFilter>& filters,
                                                std::string& last_path) override {
        if (first_answer_) {
            std::string file = *first_answer_;
            first_answer_.reset();
            if (!file.empty()) {
                last_path = file;
                return file;
            }
        }
        return choose_file(filters, last_path, DialogMode::Open);
    }

    std::optional<std::string> save_file_dialog(const std::vector<FileFilter>& filters,
                                                std::string& last_path) override {
        return choose_file(filters, last_path, DialogMode::Save);
    }

    bool interactive() const override { return true; }

    bool resize_client_image(int width, int height) override {
        if (!view_.renderer || width <= 0 || height <= 0) return false;
        SDL_Texture* texture = SDL_CreateTexture(view_.renderer, SDL_PIXELFORMAT_RGB888,
                                                 SDL_TEXTUREACCESS_STREAMING, width, height);
        if (!texture) return false;
        SDL_DestroyTexture(view_.texture);
        view_.texture = texture;
        return Backend::resize_client_image(width, height);
    }

    void set_title(const char* title) override {
        if (view_.window) SDL_SetWindowTitle(view_.window, title);
    }

    void message_box(const char* text) override {
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title_.c_str(), text, view_.window) != 0)
            std::fprintf(stderr, "%s\n", text);
    }

    bool confirm_quit_without_saving(const char* question) override {
        // Enter quits, Esc (so a second press of the key that asked) goes on.
        const SDL_MessageBoxButtonData buttons[] = {
            {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Quit without saving"},
            {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "Cancel"},
        };
        SDL_MessageBoxData box = {};
        box.flags = SDL_MESSAGEBOX_WARNING;
        box.window = view_.window;
        box.title = title_.c_str();
        box.message = question;
        box.numbuttons = 2;
        box.buttons = buttons;
        int chosen = -1;
        if (SDL_ShowMessageBox(&box, &chosen) != 0) {
            // Without a box nobody can answer: keep the work, and let the next close
            // request of the window manager quit without asking.
            std::fprintf(stderr,
                         "%s (no message box could be shown: not quitting; close the window again to "
                         "quit without saving)\n",
                         question);
            question_failed_ = true;
            return false;
        }
        question_failed_ = false;
        return chosen == 1;
    }

    bool take_cancel_request() override {
        pump();
        for (auto it = queue_.begin(); it != queue_.end(); ++it)
            if (it->kind == MessageKind::KeyDown && it->key == VK_ESCAPE) {
                queue_.erase(it);
                return true;
            }
        return false;
    }

    bool peek_message() override {
        pump();
        return !queue_.empty() || paint_pending_;
    }

    Message get_message() override {
        for (;;) {
            pump();
            if (!queue_.empty()) {
                Message m = queue_.front();
                queue_.pop_front();
                return m;
            }
            if (paint_pending_) {
                paint_pending_ = false;
                Message m;
                m.kind = MessageKind::Paint;
                return m;
            }
            SDL_Event e;
            if (SDL_WaitEvent(&e)) {
                translate(e);
            } else {
                // The event system is gone; end the program rather than spin.
                push_destroy();
            }
        }
    }

    void post_quit(int code) override {
        Message m;
        m.kind = MessageKind::Quit;
        m.code = code;
        queue_.push_back(m);
    }

    void invalidate() override { paint_pending_ = true; }
    void sleep_ms(int ms) override {
        if (ms > 0) SDL_Delay(Uint32(ms));
    }

private:
    bool fail(const char* what) {
        std::fprintf(stderr, "%s: %s\n", what, SDL_GetError());
        destroy_window();
        return false;
    }

    SDL_Rect usable_bounds() {
        SDL_Rect r = {0, 0, 0, 0};
        int display = view_.window ? std::max(SDL_GetWindowDisplayIndex(view_.window), 0) : 0;
        if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) {
            SDL_DisplayMode mode;
            if (SDL_GetDesktopDisplayMode(display, &mode) == 0)
                r = {0, 0, mode.w, mode.h};
            else
                r = {0, 0, 1280 + kDecorationWidth, 1024 + kDecorationHeight + kTopStripRows};
        }
        return r;
    }

    void pump() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) translate(e);
    }

    // The window manager asks to close the window: the program may ask first, so a close
    // can come again after a cancelled question (but one waiting is enough). After a
    // question that could not be shown, the close quits at once.
    void push_close() {
        if (question_failed_) {
            push_destroy();
            return;
        }
        if (!queue_.empty() && queue_.back().kind == MessageKind::Close) return;
        Message m;
        m.kind = MessageKind::Close;
        queue_.push_back(m);
    }

    // The window or the session is gone (SDL_QUIT: SIGINT, SIGTERM): the program quits.
    void push_destroy() {
        if (destroy_sent_) return;
        destroy_sent_ = true;
        Message m;
        m.kind = MessageKind::Destroy;
        queue_.push_back(m);
    }

    // The program lays the screen out anew for the window's size; of several resizes
    // waiting, the last one counts.
    void push_resize(int w, int h) {
        Message m;
        m.kind = MessageKind::Resize;
        m.x = w;
        m.y = h;
        if (!queue_.empty() && queue_.back().kind == MessageKind::Resize) {
            queue_.back() = m;
            return;
        }
        queue_.push_back(m);
    }

    void push_mouse(MessageKind kind, int wx, int wy) {
        Message m;
        m.kind = kind;
        if (!window_to_client(view_, image_, wx, wy, m.x, m.y)) return;
        if (kind == MessageKind::MouseMove && !queue_.empty() &&
            queue_.back().kind == MessageKind::MouseMove) {
            queue_.back() = m;
            return;
        }
        queue_.push_back(m);
    }

    // The desktop's dialog where there is one, our own chooser otherwise (or when the
    // desktop's fails to run).
    std::optional<std::string> choose_file(const std::vector<FileFilter>& filters, std::string& last_path,
                                           DialogMode mode) {
        const bool save = mode == DialogMode::Save;
        if (dialog_program_.program != DialogProgram::None) {
            DialogResult result = run_dialog_program(
                dialog_arguments(dialog_program_, filters, last_path, save ? "Save as" : "Open", mode),
                [this] { keep_alive_while_modal(); });
            if (result.outcome == DialogOutcome::Chosen) {
                last_path = result.path;
                return result.path;
            }
            if (result.outcome == DialogOutcome::Cancelled) return std::nullopt;
            std::fprintf(stderr, "the desktop's file dialog failed; using the built-in chooser\n");
        }
        if (!view_.window) return std::nullopt;
        ChooserOutcome outcome = run_chooser_window(view_, image_, filters, last_path, save);
        if (outcome.window_closed) push_close();
        if (outcome.quit_requested) push_destroy();
        // A resize while the chooser ran lays the screen out after it.
        if (view_.width != image_.width || view_.height != image_.height)
            push_resize(view_.width, view_.height);
        show();
        if (outcome.path) last_path = *outcome.path;
        return outcome.path;
    }

    void translate(const SDL_Event& e) {
        switch (e.type) {
        case SDL_KEYDOWN:
            if (uint32_t key = virtual_key_from_sdl(e.key.keysym.sym)) {
                Message m;
                m.kind = MessageKind::KeyDown;
                m.key = key;
                if (e.key.keysym.mod & KMOD_CTRL) m.modifiers |= MOD_CTRL;
                if (e.key.keysym.mod & KMOD_SHIFT) m.modifiers |= MOD_SHIFT;
                queue_.push_back(m);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            if (e.button.button == SDL_BUTTON_LEFT)
                push_mouse(down ? MessageKind::LButtonDown : MessageKind::LButtonUp, e.button.x, e.button.y);
            else if (e.button.button == SDL_BUTTON_RIGHT)
                push_mouse(down ? MessageKind::RButtonDown : MessageKind::RButtonUp, e.button.x, e.button.y);
            break;
        }
        case SDL_MOUSEMOTION: push_mouse(MessageKind::MouseMove, e.motion.x, e.motion.y); break;
        case SDL_MOUSEWHEEL: {
            const int notches = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            if (notches == 0) break;
            int wx = 0, wy = 0;
            SDL_GetMouseState(&wx, &wy);
            Message m;
            m.kind = MessageKind::MouseWheel;
            m.code = notches;
            if (!window_to_client(view_, image_, wx, wy, m.x, m.y)) break;
            queue_.push_back(m);
            break;
        }
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                view_.width = e.window.data1;
                view_.height = e.window.data2;
                push_resize(e.window.data1, e.window.data2);
                [[fallthrough]];
            case SDL_WINDOWEVENT_EXPOSED:
                paint_pending_ = true;
                // Redraw the scaled image now, so a resize never shows stale bars.
                present_letterboxed(view_, image_);
                break;
            case SDL_WINDOWEVENT_CLOSE: push_close(); break;
            case SDL_WINDOWEVENT_LEAVE: {
                Message m;
                m.kind = MessageKind::MouseLeave;
                queue_.push_back(m);
                break;
            }
            default: break;
            }
            break;
        case SDL_QUIT: push_destroy(); break;
        default: break;
        }
    }

    // While a desktop dialog runs: keep the window painted, remember a close, and drop
    // input, which belongs to the dialog.
    void keep_alive_while_modal() {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) {
                push_destroy();
            } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_CLOSE) {
                push_close();
            } else if (e.type == SDL_WINDOWEVENT && (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                                     e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    view_.width = e.window.data1;
                    view_.height = e.window.data2;
                    push_resize(view_.width, view_.height);
                }
                present_letterboxed(view_, image_);
            }
        }
    }

    std::optional<std::string> first_answer_;
    DialogCommand dialog_program_;
    std::string title_;
    SdlView view_;
    std::deque<Message> queue_;
    bool paint_pending_ = false;
    bool destroy_sent_ = false;
    bool question_failed_ = false;  // the last quit question could not be shown
};

}  // namespace

std::unique_ptr<Backend> make_window_backend(const LaunchOptions& options, int& exit_code) {
    if (!has_display()) {
        std::fprintf(stderr,
                     "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are unset); "
                     "use --headless to run without a window\n");
        exit_code = 1;
        return nullptr;
    }
    // Try only the desktop drivers whose variable is set: a probe of an absent Wayland
    // server prints lines of its own, and the fall-back drivers draw nowhere.
    if (!video_driver_chosen_by_user()) SDL_SetHint(SDL_HINT_VIDEODRIVER, desktop_drivers());
    // The window manager's close becomes SDL_WINDOWEVENT_CLOSE alone, which may ask
    // before quitting; SDL_QUIT then comes only from the signals that end the session.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    bool started = SDL_Init(SDL_INIT_VIDEO) == 0;
    // Should a driver other than the desktop's come up, the program would run unseen.
    // Only a driver the user named in SDL_VIDEODRIVER is taken as it is.
    if (started && !video_driver_chosen_by_user() && !is_desktop_driver(SDL_GetCurrentVideoDriver())) {
        SDL_SetError("no X11 or Wayland server answers");
        started = false;
    }
    if (!started) {
        std::fprintf(stderr,
                     "cannot open a window on the display %s (%s); use --headless to run "
                     "without a window\n",
                     is_set("DISPLAY") ? std::getenv("DISPLAY") : std::getenv("WAYLAND_DISPLAY"),
                     SDL_GetError());
        SDL_Quit();
        exit_code = 1;
        return nullptr;
    }
    exit_code = 0;
    return std::make_unique<WindowBackend>(options);
}

}  // namespace platform
