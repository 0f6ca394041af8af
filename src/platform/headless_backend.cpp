// The headless backend: no window; the client image lives in memory, messages come from
// the script, dialogs are answered from the script's answer queue, and message boxes,
// status texts, statistics and timings are printed on standard output, one flushed line
// each. Diagnostics go to standard error.
//
// The script drives the frame loop through peek_message: every call that returns false
// is one turn of the loop, so `frames N` is N such calls, and an input command queues
// its message(s) and returns true, so it is handled before the next line runs.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <new>
#include <sstream>

#include "platform/headless_script.h"
#include "platform/platform.h"
#include "platform/png_writer.h"

namespace platform {

namespace {

void print_line(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// A script is a list of commands typed or generated for one run; anything larger is not
// a script (standard input from a device would otherwise be read until memory runs out).
constexpr size_t MAX_SCRIPT_BYTES = size_t(16) << 20;

// Standard input to its end. A read error (standard input a folder, say) is no script at
// all, not an empty one.
std::optional<std::string> read_standard_input(std::string& why) {
    std::string text;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) return text;
        if (text.size() + size_t(n) > MAX_SCRIPT_BYTES) {
            why = "longer than 16 MiB";
            return std::nullopt;
        }
        text.append(chunk, size_t(n));
    }
}

std::optional<std::string> read_script_text(const std::string& path, std::string& why) {
    if (path == "-") return read_standard_input(why);
    std::optional<std::vector<uint8_t>> bytes = read_whole_file(path, MAX_SCRIPT_BYTES);
    if (!bytes) {
        why = "not a readable file of at most 16 MiB";
        return std::nullopt;
    }
    return std::string(bytes->begin(), bytes->end());
}

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(const LaunchOptions& options, HeadlessScript script)
        : width_(options.screen_width), height_(options.screen_height) {
        commands_ = std::move(script.commands);
        if (!options.file.empty()) answers_.push_back({false, options.file});
        answers_.insert(answers_.end(), script.dialog_answers.begin(), script.dialog_answers.end());
    }

    void screen_size(int& width, int& height) override {
        width = width_;
        height = height_;
    }

    bool create_window(const char*, int client_width, int client_height) override {
        if (client_width <= 0 || client_height <= 0) return false;
        image_.width = client_width;
        image_.height = client_height;
        image_.pixels.assign(size_t(client_width) * size_t(client_height), 0);
        return true;
    }

    void destroy_window() override {}
    void show() override { dirty_ = false; }

    std::optional<std::string> open_file_dialog(const std::vector<FileFilter>&,
                                                std::string& last_path) override {
        if (answers_.empty()) return std::nullopt;
        DialogAnswer answer = answers_.front();
        answers_.pop_front();
        if (answer.cancel) return std::nullopt;
        last_path = answer.path;
        return answer.path;
    }

    // Answered only by a `save PATH` line, right as it presses Ctrl+S; otherwise cancelled.
    std::optional<std::string> save_file_dialog(const std::vector<FileFilter>&,
                                                std::string& last_path) override {
        if (!save_answer_) return std::nullopt;
        std::string path = std::move(*save_answer_);
        save_answer_.reset();
        last_path = path;
        return path;
    }

    void message_box(const char* text) override { print_line(std::string("message: ") + text); }
    void status_shown(const char* text) override { print_line(std::string("status: ") + text); }
    void progress_shown(const char* name, int percent) override {
        std::fprintf(stderr, "progress: %s %d%%\n", name, percent);
    }

    bool peek_message() override {
        if (!queue_.empty()) return true;
        if (pending_turns_ > 0) {
            --pending_turns_;
            return false;
        }
        if (timing_) finish_timing();
        while (next_command_ < commands_.size()) {
            const ScriptCommand& command = commands_[next_command_++];
            if (run_command(command)) return true;
            if (pending_turns_ > 0) {
                --pending_turns_;
                return false;
            }
            if (timing_) finish_timing();
        }
        // The script is done: quit, and keep asking to quit should the program go on.
        post_quit(0);
        return true;
    }

    Message get_message() override {
        while (!peek_message()) {}
        Message m = queue_.front();
        queue_.pop_front();
        return m;
    }

    void post_quit(int code) override {
        Message m;
        m.kind = MessageKind::Quit;
        m.code = code;
        queue_.push_back(m);
    }

    // Every turn presents the whole image, so a repaint request has nothing to add.
    void invalidate() override {}
    void sleep_ms(int) override {}

private:
    // Runs one script command; true when it queued a message.
    bool run_command(const ScriptCommand& c) {
        // A save answer is for the Ctrl+S of its own line only.
        save_answer_.reset();
        switch (c.op) {
        case ScriptOp::Key: {
            Message m;
            m.kind = MessageKind::KeyDown;
            m.key = c.key;
            m.modifiers = c.modifiers;
            m.code = int(c.count);
            queue_.push_back(m);
            return true;
        }
        case ScriptOp::Save: {
            // As in the window: Ctrl+S, and the save dialog answers with the path.
            save_answer_ = c.path;
            Message m;
            m.kind = MessageKind::KeyDown;
            m.key = 'S';
            m.modifiers = MOD_CTRL;
            queue_.push_back(m);
            return true;
        }
        case ScriptOp::Click:
            queue_mouse(MessageKind::LButtonDown, c);
            return queue_mouse(MessageKind::LButtonUp, c);
        case ScriptOp::LDown: return queue_mouse(MessageKind::LButtonDown, c);
        case ScriptOp::LUp: return queue_mouse(MessageKind::LButtonUp, c);
        case ScriptOp::RDown: return queue_mouse(MessageKind::RButtonDown, c);
        case ScriptOp::RUp: return queue_mouse(MessageKind::RButtonUp, c);
        case ScriptOp::Move: return queue_mouse(MessageKind::MouseMove, c);
        case ScriptOp::Wheel: {
            Message m;
            m.kind = MessageKind::MouseWheel;
            m.x = c.x;
            m.y = c.y;
            m.code = int(c.count);
            queue_.push_back(m);
            return true;
        }
        case ScriptOp::Resize: {
            Message m;
            m.kind = MessageKind::Resize;
            m.x = c.x;
            m.y = c.y;
            queue_.push_back(m);
            return true;
        }
        case ScriptOp::Quit: {
            // As closing the window does: the window procedure sees Destroy and quits.
            Message m;
            m.kind = MessageKind::Destroy;
            queue_.push_back(m);
            return true;
        }
        case ScriptOp::Frames: pending_turns_ = c.count; return false;
        case ScriptOp::Timed:
            pending_turns_ = c.count;
            timing_ = true;
            timed_frames_ = c.count;
            timing_start_ = monotonic_seconds();
            return false;
        case ScriptOp::Snapshot:
            if (!write_png_rgb(c.path, image_))
                std::fprintf(stderr, "script line %d: cannot write snapshot '%s'\n", c.line, c.path.c_str());
            return false;
        case ScriptOp::Stats:
            if (!stats_provider) {
                std::fprintf(stderr, "script line %d: no statistics available\n", c.line);
                return false;
            }
            print_stats(stats_provider());
            return false;
        case ScriptOp::Report:
            if (!report_provider) {
                std::fprintf(stderr, "script line %d: no mesh report available\n", c.line);
                return false;
            }
            print_stats(report_provider());
            return false;
        }
        return false;
    }

    bool queue_mouse(MessageKind kind, const ScriptCommand& c) {
        Message m;
        m.kind = kind;
        m.x = c.x;
        m.y = c.y;
        queue_.push_back(m);
        return true;
    }

    static void print_stats(const std::string& text) {
        std::istringstream lines(text);
        std::string line;
        while (std::getline(lines, line)) print_line(line);
    }

    void finish_timing() {
        timing_ = false;
        double seconds = monotonic_seconds() - timing_start_;
        double fps = seconds > 0 ? double(timed_frames_) / seconds : 0.0;
        char text[128];
        std::snprintf(text, sizeof text, "timed: %lld frames in %.3f s (%.1f fps)",
                      static_cast<long long>(timed_frames_), seconds, fps);
        print_line(text);
    }

    int width_;
    int height_;
    std::vector<ScriptCommand> commands_;
    size_t next_command_ = 0;
    std::deque<DialogAnswer> answers_;
    std::optional<std::string> save_answer_;
    std::deque<Message> queue_;
    int64_t pending_turns_ = 0;
    bool timing_ = false;
    int64_t timed_frames_ = 0;
    double timing_start_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_headless_backend(const LaunchOptions& options, int& exit_code) {
    HeadlessScript script;
    if (!options.script_path.empty()) {
        std::string why;
        std::optional<std::string> text;
        try {
            text = read_script_text(options.script_path, why);
            if (text) script = parse_headless_script(*text);
        } catch (const std::bad_alloc&) {
            text.reset();
            why = "too large for the memory available";
        }
        if (!text) {
            std::fprintf(stderr, "cannot read script '%s': %s\n", options.script_path.c_str(), why.c_str());
            exit_code = 2;
            return nullptr;
        }
        if (!script.errors.empty()) {
            for (const ScriptError& e : script.errors)
                std::fprintf(stderr, "script line %d: %s\n", e.line, e.text.c_str());
            exit_code = 2;
            return nullptr;
        }
    }
    exit_code = 0;
    return std::make_unique<HeadlessBackend>(options, std::move(script));
}

}  // namespace platform
