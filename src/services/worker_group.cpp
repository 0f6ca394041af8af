// The worker pool: worker_count() - 1 threads started on the first job and kept until
// the program ends, plus the calling thread, which takes shares too instead of waiting
// idle. A frame runs several short jobs in a row, so a thread that has just finished one
// spins for a moment on the job counter before it sleeps: the next job then reaches it
// without a wake-up through the kernel, which on a virtual machine can take tens of
// microseconds per thread. The pool spins only when it has no more threads than the
// processors it may use, so a spinning thread never takes a processor from a working one.
//
// Shares are handed out through one atomic word holding the job's number and the next
// share index, so a thread that read an earlier job and ran late can never take a share
// of the next. Job numbers are 32 bits and wrap, so the pool serves any number of jobs (a
// few thousand a second for days on end). A job ends when all of its shares are done,
// whichever threads ran them: a thread that wakes late finds nothing left and does not
// hold the caller up.
#include "services/worker_group.h"

#include <emmintrin.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int MAX_WORKERS = 64;

// How long a thread spins for the next job, or the caller for the end of its job, before
// it sleeps: longer than the serial work between the jobs of one frame.
constexpr std::chrono::microseconds SPIN_TIME{300};

// The number before the first job's: 16 jobs short of the wrap, so every run crosses it
// early and the tests that run many jobs cover it.
constexpr uint32_t FIRST_JOB_NUMBER = 0xFFFFFFF0u;

// The share word: job number << 32 | next share index.
inline uint64_t share_word(uint32_t job_number) { return uint64_t(job_number) << 32; }
inline uint32_t job_of(uint64_t word) { return static_cast<uint32_t>(word >> 32); }
inline int share_index_of(uint64_t word) { return static_cast<int>(word & 0xFFFFFFFFu); }

int processors_allowed_exactly() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 0;
    return CPU_COUNT(&set);
}

int processors_allowed() {
    const int n = processors_allowed_exactly();
    if (n == 0) return 2;
    return n < 2 ? 2 : (n > MAX_WORKERS ? MAX_WORKERS : n);
}

// A value that is set but can't be used is said on standard error: whoever set it (often
// to measure something) should not take the default count for theirs.
int workers_from_environment() {
    const char* text = std::getenv("POLYVU_WORKERS");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (*end != '\0' || n < 1 || n > MAX_WORKERS) {
        std::fprintf(stderr, "POLYVU_WORKERS=%.40s is not a number of workers from 1 to %d; using %d.\n",
                     text, MAX_WORKERS, processors_allowed());
        return 0;
    }
    return static_cast<int>(n);
}

// Set on the pool's threads and on a caller while it runs shares: a job started there
// runs inline, so jobs never wait on each other.
thread_local bool inside_job = false;

// Spins until done() holds or the spin time is over; true when done() holds.
template <typename Done>
bool spin_until(bool spin, Done done) {
    if (!spin) return done();
    const auto give_up = std::chrono::steady_clock::now() + SPIN_TIME;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (done()) return true;
            _mm_pause();
        }
        if (std::chrono::steady_clock::now() >= give_up) return done();
    }
}

class WorkerPool {
public:
    explicit WorkerPool(int threads) {
        const int allowed = processors_allowed_exactly();
        spin_ = allowed > 0 && threads + 1 <= allowed;
        for (int i = 0; i < threads; ++i) {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }

    ~WorkerPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_.store(true, std::memory_order_release);
        }
        wake_.notify_all();
        for (std::thread& t : threads_) t.join();
    }

    bool has_threads() const { return !threads_.empty(); }

    void run(int n, const std::function<void(int)>& job) {
        std::unique_lock<std::mutex> job_lock(job_mutex_, std::try_to_lock);
        if (!job_lock.owns_lock()) {
            run_inline(n, job);
            return;
        }
        bool sleepers = false;
        uint32_t number = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            number = ++job_number_;
            job_ = &job;
            shares_ = n;
            done_shares_.store(0, std::memory_order_relaxed);
            next_.store(share_word(number), std::memory_order_release);
            sleepers = sleepers_ > 0;
        }
        if (sleepers) wake_.notify_all();
        inside_job = true;
        take_shares(job, n, number);
        inside_job = false;
        auto finished = [this, n] { return done_shares_.load(std::memory_order_acquire) == n; };
        if (!spin_until(spin_, finished)) {
            std::unique_lock<std::mutex> lock(mutex_);
            caller_waiting_ = true;
            done_.wait(lock, finished);
            caller_waiting_ = false;
        }
    }

    static void run_inline(int n, const std::function<void(int)>& job) {
        const bool was_inside = inside_job;
        inside_job = true;
        for (int k = 0; k < n; ++k) job(k);
        inside_job = was_inside;
    }

private:
    // Takes shares of job `number` while any is left; returns at once once a later job
    // has replaced it.
    void take_shares(const std::function<void(int)>& job, int n, uint32_t number) {
        uint64_t word = next_.load(std::memory_order_acquire);
        for (;;) {
            if (job_of(word) != number || share_index_of(word) >= n) return;
            if (!next_.compare_exchange_weak(word, word + 1, std::memory_order_acq_rel,
                                             std::memory_order_acquire))
                continue;
            job(share_index_of(word));
            if (done_shares_.fetch_add(1, std::memory_order_acq_rel) + 1 == n) {
                std::lock_guard<std::mutex> lock(mutex_);
                if (caller_waiting_) done_.notify_one();
            }
            word = next_.load(std::memory_order_acquire);
        }
    }

    void serve() {
        inside_job = true;
        uint32_t seen = FIRST_JOB_NUMBER;
        for (;;) {
            spin_until(spin_, [&] {
                return job_of(next_.load(std::memory_order_acquire)) != seen ||
                       stopping_.load(std::memory_order_acquire);
            });
            std::unique_lock<std::mutex> lock(mutex_);
            if (job_number_ == seen && !stopping_.load(std::memory_order_relaxed)) {
                ++sleepers_;
                wake_.wait(lock,
                           [&] { return job_number_ != seen || stopping_.load(std::memory_order_relaxed); });
                --sleepers_;
            }
            if (stopping_.load(std::memory_order_relaxed)) return;
            seen = job_number_;
            const std::function<void(int)>* job = job_;
            const int n = shares_;
            lock.unlock();
            take_shares(*job, n, seen);
        }
    }

    std::mutex job_mutex_;  // held by the caller for the whole of one job
    std::mutex mutex_;      // guards the fields below up to sleepers_
    std::condition_variable wake_, done_;
    uint32_t job_number_ = FIRST_JOB_NUMBER;
    const std::function<void(int)>* job_ = nullptr;
    int shares_ = 0;
    int sleepers_ = 0;             // pool threads asleep on wake_
    bool caller_waiting_ = false;  // the caller asleep on done_
    bool spin_ = false;
    std::atomic<bool> stopping_{false};
    std::atomic<uint64_t> next_{share_word(FIRST_JOB_NUMBER)};  // the share word
    std::atomic<int> done_shares_{0};
    std::vector<std::thread> threads_;
};

WorkerPool& pool() {
    static WorkerPool instance(worker_count() - 1);
    return instance;
}

}  // namespace

int worker_count() {
    static const int count = [] {
        const int n = workers_from_environment();
        return n > 0 ? n : processors_allowed();
    }();
    return count;
}

void run_worker_group(int n, const std::function<void(int)>& job) {
    if (n <= 0) return;
    if (n == 1 || inside_job || worker_count() == 1) {
        WorkerPool::run_inline(n, job);
        return;
    }
    WorkerPool& p = pool();
    if (!p.has_threads()) {
        WorkerPool::run_inline(n, job);
        return;
    }
    p.run(n, job);
}
