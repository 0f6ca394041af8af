// Fork-join over fresh threads: no pool, no queue. Every thread lives for one job.
#include "shell/worker_group.h"

#include <pthread.h>
#include <sched.h>

#include <thread>
#include <vector>

namespace {

// Pins a thread to one processor where it exists; a failed pin is harmless (the worker
// then runs wherever the system puts it).
void pin_to_processor(std::thread& thread, int processor) {
    if (processor >= CPU_SETSIZE || static_cast<unsigned>(processor) >= std::thread::hardware_concurrency()) return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(processor, &set);
    pthread_setaffinity_np(thread.native_handle(), sizeof(set), &set);
}

void run_threads(int n, const std::function<void(int)>& job, bool pinned) {
    std::vector<std::thread> threads;
    threads.reserve(static_cast<size_t>(n));
    for (int k = 0; k < n; ++k) {
        threads.emplace_back(job, k);
        if (pinned) pin_to_processor(threads.back(), k);
    }
    for (std::thread& thread : threads) thread.join();
}

}  // namespace

void run_worker_group(int n, const std::function<void(int)>& job) { run_threads(n, job, false); }

void run_pinned_pair(const std::function<void(int)>& job) { run_threads(2, job, true); }
