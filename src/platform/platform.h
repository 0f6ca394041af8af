// The platform layer: everything the program needs from the operating system and the
// desktop, behind one narrow interface. Only shell, panel and objfiles code include this
// header; mesh, shapes, render, raster and maps code never do.
//
// Two backends implement `Backend`: the SDL2 window (window_backend.cpp) and the
// script-driven headless backend (headless_backend.cpp). Both keep one client image of
// screen_width x (screen_height + 30) 32-bit pixels (0x00RRGGBB) into which every present
// copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Virtual-key codes used by the control table and the window procedure.
enum VirtualKey : uint32_t {
    VK_TAB = 0x09,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_HOME = 0x24,
    VK_ADD = 0x6B,       // numeric-pad plus
    VK_SUBTRACT = 0x6D,  // numeric-pad minus
    VK_F1 = 0x70,        // F1 .. F12 are 0x70 .. 0x7B
    VK_F12 = 0x7B,
};

enum class MessageKind {
    KeyDown,      // key = virtual-key code; code = the argument a script line gave (0: none)
    LButtonDown,  // x, y = client position
    LButtonUp,
    RButtonDown,
    RButtonUp,
    MouseMove,
    Paint,
    Close,       // the window manager's close button: the program may ask before it quits
    Destroy,     // the window is gone or the session ends (SIGTERM, SIGINT): quit at once
    Quit,        // code = exit code
    MouseWheel,  // x, y = client position of the pointer; code = notches, > 0 away from the user
    MouseLeave,  // the pointer left the window
    Resize,      // x, y = the window's new client size in pixels
};

// Modifier keys held with a key (Message::modifiers).
enum KeyModifier : uint32_t {
    MOD_CTRL = 1,
    MOD_SHIFT = 2,
};

struct Message {
    MessageKind kind = MessageKind::Paint;
    uint32_t key = 0;
    uint32_t modifiers = 0;  // KeyDown: the KeyModifier bits held
    int32_t x = 0;
    int32_t y = 0;
    int code = 0;

    // The mouse-message form of the position: x in the low 16 bits, y in the high 16 bits.
    uint32_t packed_position() const {
        return (static_cast<uint32_t>(y & 0xFFFF) << 16) | static_cast<uint32_t>(x & 0xFFFF);
    }
};

// One entry of an open-file dialog's filter list, e.g. {"3ds objects (*.3ds)", "*.3ds"}.
struct FileFilter {
    const char* description;
    const char* pattern;
};

// The client image that both backends present from.
struct ClientImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  // row-major, 0x00RRGGBB
};

// Copies a w x h rectangle from a 32-bit source bitmap (row length src_stride pixels,
// starting at (src_x, src_y)) into the client image at (dst_x, dst_y). Parts that fall
// outside the client image are cut off.
void blit(ClientImage& image, const uint32_t* src, int src_stride, int src_x, int src_y, int w, int h,
          int dst_x, int dst_y);

class Backend {
public:
    virtual ~Backend() = default;

    // Usable screen size in pixels (before the program clears bit 0).
    virtual void screen_size(int& width, int& height) = 0;
    // Opens the one window (or its headless stand-in) with a client area of the given size.
    virtual bool create_window(const char* title, int client_width, int client_height) = 0;
    virtual void destroy_window() = 0;

    ClientImage& client_image() { return image_; }

    // Copies a bitmap into the client image (see blit) and marks it for showing.
    void present(const uint32_t* src, int src_stride, int src_x, int src_y, int w, int h, int dst_x,
                 int dst_y) {
        blit(image_, src, src_stride, src_x, src_y, w, h, dst_x, dst_y);
        dirty_ = true;
    }
    // Marks the client image for showing after a caller has copied into it with blit
    // (several threads may fill disjoint rows of it that way).
    void mark_changed() { dirty_ = true; }
    // Fills a rectangle of the client image with one colour.
    void fill_rect(int x, int y, int w, int h, uint32_t colour);
    // Shows the client image now (the window backend scales it to the window). Called
    // once per frame-loop turn and whenever a status line must appear at once.
    virtual void show() = 0;

    // Open-file dialog. `last_path` is the proposal and receives the chosen path.
    // Returns nothing when cancelled.
    virtual std::optional<std::string> open_file_dialog(const std::vector<FileFilter>& filters,
                                                        std::string& last_path) = 0;
    // Save-file dialog: the name to write, which need not exist (the desktop's dialog
    // asks before an existing file is replaced). `last_path` is the proposal and receives
    // the chosen path. Returns nothing when cancelled; a backend without one cancels.
    virtual std::optional<std::string> save_file_dialog(const std::vector<FileFilter>& filters,
                                                        std::string& last_path) {
        (void)filters;
        (void)last_path;
        return std::nullopt;
    }
    // True for a window a person looks at: it has a title and shows tooltips. The
    // headless backend has neither, so its runs do not depend on the clock.
    virtual bool interactive() const { return false; }
    // Makes the client image width x height (all black) for a new screen layout; the
    // window then shows it unscaled while it has that size. False when it can't.
    virtual bool resize_client_image(int width, int height) {
        if (width <= 0 || height <= 0) return false;
        image_.width = width;
        image_.height = height;
        image_.pixels.assign(size_t(width) * size_t(height), 0);
        dirty_ = true;
        return true;
    }
    // The window's title (the program's own title stays on its message boxes).
    virtual void set_title(const char* title) { (void)title; }
    // Message box with a fixed text and an OK button; returns when dismissed.
    virtual void message_box(const char* text) = 0;
    // Asks whether to quit although the object has changes that were not saved: true to
    // quit, false to go on. The window asks with two buttons, "Quit without saving"
    // (Enter) and "Cancel" (Esc); a backend that can't ask (headless) quits. When the
    // window can't show the box it keeps the work, and the next close request from the
    // window manager quits without asking (so a window without fonts for its box can
    // still be closed).
    virtual bool confirm_quit_without_saving(const char* question) {
        (void)question;
        return true;
    }
    // Called with every status-line text when it is shown (the headless backend prints it).
    virtual void status_shown(const char* text) { (void)text; }
    // Called when the progress bar of a long pass moves to a new percentage (the headless
    // backend prints it on standard error, so standard output keeps its lines).
    virtual void progress_shown(const char* name, int percent) {
        (void)name;
        (void)percent;
    }
    // While a long pass runs: takes in the input that arrived meanwhile and reports whether
    // Esc was pressed (that key press is consumed; every other message stays queued).
    virtual bool take_cancel_request() { return false; }

    // Message queue.
    virtual bool peek_message() = 0;       // is a message waiting? (does not remove it)
    virtual Message get_message() = 0;     // blocking get
    virtual void post_quit(int code) = 0;  // queues a Quit message
    virtual void invalidate() = 0;         // ask for a repaint message
    virtual void sleep_ms(int ms) = 0;

    // The headless backend asks the program for its statistics text (the `stats`
    // command); the program registers this at start-up.
    std::function<std::string()> stats_provider;
    // And for its mesh report (the `report` command): one "Name: value" line each.
    std::function<std::string()> report_provider;

protected:
    ClientImage image_;
    bool dirty_ = true;
};

// What the command line asks for.
enum class RunMode {
    Window,     // NAME [FILE]
    Headless,   // NAME --headless [--screen WxH] [--script FILE] [FILE]
    Snapshot,   // NAME --snapshot OUT.png [--screen WxH] [--model N] FILE
    Thumbnail,  // NAME --thumbnail SIZE IN OUT.png
    Convert,    // NAME --convert OUT FILE
    Help,       // NAME --help
    Version,    // NAME --version
};

struct LaunchOptions {
    RunMode mode = RunMode::Window;
    bool headless = false;  // every mode but Window runs on the headless backend
    int screen_width = 1280;
    int screen_height = 1024;
    std::string script_path;  // empty: no script
    std::string file;         // answers the first open dialog
    std::string output_path;  // the file --snapshot, --thumbnail and --convert write
    int thumbnail_size = 0;   // --thumbnail: the long side in pixels, 1 .. 2048
    int draw_model = -1;      // --model: 0 .. 21; -1 keeps the start-up model
};
// Reads the command line. A usage error prints the reason and the usage to standard error
// and gives nothing with exit_code 2.
std::optional<LaunchOptions> parse_command_line(int argc, char** argv, int& exit_code);
// The usage lines, one form of the command line each, for `name`.
std::string usage_text(const char* name);
// The options, a line each with what it does.
std::string options_help_text();
std::unique_ptr<Backend> make_headless_backend(const LaunchOptions& options, int& exit_code);
std::unique_ptr<Backend> make_window_backend(const LaunchOptions& options, int& exit_code);

// What a path names, without opening it (symbolic links followed): a file about to be
// read can be refused for what it is, or for its size, before any byte is read.
enum class FileKind { Missing, Regular, Folder, Fifo, Device, Socket, Unreachable };
struct FileInfo {
    FileKind kind = FileKind::Missing;
    uint64_t size = 0;  // of a regular file
    int error = 0;      // the errno of an Unreachable path
};
FileInfo file_info(const std::string& path);

// Whole-file reading and writing. Only a regular file is read (a FIFO, a device or a
// folder gives nothing, at once), and no more than the size it had when opened. A file
// larger than `max_bytes`, or one whose bytes can't be held in memory, gives nothing.
std::optional<std::vector<uint8_t>> read_whole_file(const std::string& path, size_t max_bytes = SIZE_MAX);
// Called before the first chunk of a read (done 0) and after every chunk, with the bytes
// read so far and the file's size; returning false stops the read, which then gives
// nothing.
using ReadProgress = std::function<bool(uint64_t done, uint64_t size)>;
// The same, read in chunks of READ_CHUNK_BYTES that report to `progress`.
constexpr size_t READ_CHUNK_BYTES = size_t(4) << 20;
std::optional<std::vector<uint8_t>> read_whole_file(const std::string& path, const ReadProgress& progress);
// Writes a whole file (see write_files_together); false when it could not.
bool write_whole_file(const std::string& path, const void* data, size_t size);

// Writes every file or none: each is written to a fresh file beside it and synced, and
// only when all are complete do they replace their targets (an existing target keeps its
// permission bits). On any failure every target keeps what it held and `reason` names
// the file and the cause ("object.asc: Is a directory"). A target that is a folder, a
// FIFO or a device is a failure; a symbolic link is replaced by the file (its target is
// left alone).
struct FileToWrite {
    std::string path;
    const void* data;
    size_t size;
};
bool write_files_together(const std::vector<FileToWrite>& files, std::string& reason);

// A write beyond the process's file-size limit (ulimit -f) would end the program with
// SIGXFSZ; with the signal ignored it fails with EFBIG, and the write reports it. Every
// file writer calls this first (once per process has effect).
void ignore_file_size_signal();

// Zero-filled, page-aligned memory blocks; nullptr on failure. release_block(nullptr) is
// a no-op.
void* obtain_block(size_t bytes);
void release_block(void* block);
// Test hook: blocks larger than `bytes` fail to be obtained (0 = no limit).
void set_block_size_limit(size_t bytes);

// Bytes of physical memory of the machine; 0 when the system does not say.
uint64_t physical_memory_bytes();

// Low bits of the processor's time-stamp counter.
uint64_t read_time_stamp_counter();
// Seconds of a monotonic clock (for `timed`).
double monotonic_seconds();

}  // namespace platform
