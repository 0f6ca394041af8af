// How passes that run outside the window procedure tell the user what is going on: the
// status line and message boxes. The shell fills it in; tests leave it empty or record.
// Workers never show anything: a pass shows its text on the window thread before a
// fan-out and clears it after the join. The one thing workers may do is report progress,
// which only counts; the window thread draws it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <thread>

// Characters that fit on the status line (from x = 5 in its 500-pixel bitmap); a longer
// text is cut there.
constexpr size_t STATUS_LINE_CHARS = 61;

// The progress of the long pass under way and the user's wish to stop it. Any thread adds
// to `done` and reads `cancel`; `show` runs on the window thread only: it draws the bar
// for done / total and sets `cancel` when the user pressed Esc meanwhile.
struct ProgressChannel {
    std::atomic<uint64_t> done{0};
    std::atomic<uint64_t> total{0};
    std::atomic<bool> cancel{false};
    std::thread::id window_thread;
    std::function<void(uint64_t done, uint64_t total)> show;
    uint32_t shown_step = ~0u;  // window thread only: the 1/256 step last shown
    std::chrono::steady_clock::time_point shown_at;
    // The bar is redrawn at most this often (and at its start and end): a redraw presents
    // the whole window, which would otherwise cost more than the pass's own work.
    std::chrono::milliseconds redraw_interval{25};
};

// Units between two progress reports of a per-element loop: a report is one atomic add,
// so at this spacing its cost disappears in the loop's own work.
constexpr uint32_t PROGRESS_STRIDE = 4096;

struct Feedback {
    std::function<void(const char*)> show_status;  // show one line on the status line
    std::function<void()> clear_status;            // clear_top_strip
    std::function<void(const char*)> message;      // message box with a fixed text

    void status(const char* text) const {
        if (show_status) show_status(text);
    }
    void clear() const {
        if (clear_status) clear_status();
    }
    void message_box(const char* text) const {
        if (message) message(text);
    }

    ProgressChannel* progress = nullptr;  // none: reports count nothing and never stop

    // Window thread, before a pass or its fan-out: the pass has `total` units of work.
    void progress_begin(uint64_t total) const {
        if (!progress) return;
        progress->done = 0;
        progress->total = total;
        progress->shown_step = ~0u;
        progress_tick();
    }
    // Any thread: `units` more are done. False once the user asked to stop: the pass then
    // ends at its next safe point and its caller puts the object back as it was.
    bool progress_step(uint64_t units = 1) const {
        if (!progress) return true;
        progress->done.fetch_add(units, std::memory_order_relaxed);
        if (std::this_thread::get_id() == progress->window_thread) progress_tick();
        return !progress->cancel.load(std::memory_order_relaxed);
    }
    bool cancelled() const { return progress && progress->cancel.load(std::memory_order_relaxed); }
    // Window thread (it takes shares of a fan-out too, and reports from them): draws the
    // bar when it has moved by a 256th since it was last drawn, at the redraw interval at
    // most.
    void progress_tick() const {
        if (!progress || !progress->show || std::this_thread::get_id() != progress->window_thread) return;
        const uint64_t total = progress->total, done = progress->done;
        if (total == 0) return;
        const uint32_t step = uint32_t((done >= total ? total : done) * 256 / total);
        if (step == progress->shown_step) return;
        const auto now = std::chrono::steady_clock::now();
        const bool first = progress->shown_step == ~0u;
        if (!first && step != 256 && now - progress->shown_at < progress->redraw_interval) return;
        progress->shown_step = step;
        progress->shown_at = now;
        progress->show(done, total);
    }
};
