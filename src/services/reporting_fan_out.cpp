// The window thread draws the progress of a fan-out while the pool works.
#include "services/reporting_fan_out.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "services/worker_group.h"

void run_worker_group_reporting(int n, const std::function<void(int)>& job, const Feedback& feedback) {
    if (!feedback.progress) {
        run_worker_group(n, job);
        return;
    }
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    std::thread helper;
    try {
        // The group runs from a helper so the calling thread stays free to draw; progress_tick
        // does nothing off the window thread.
        helper = std::thread([&] {
            run_worker_group(n, job);
            std::lock_guard<std::mutex> hold(lock);
            done = true;
            finished.notify_one();
        });
    } catch (const std::system_error&) {
        // The helper never started, so no job has run twice.
        run_worker_group(n, job);
        feedback.progress_tick();
        return;
    }
    std::unique_lock<std::mutex> hold(lock);
    while (!done) {
        // Released while drawing, so the helper can set done without waiting for a redraw.
        hold.unlock();
        feedback.progress_tick();
        hold.lock();
        finished.wait_for(hold, std::chrono::milliseconds(15), [&] { return done; });
    }
    hold.unlock();
    // The helper uses this function's locals by reference and must end before they do.
    helper.join();
    feedback.progress_tick();
}
