// The worker pool: worker_count() - 1 threads started on the first job and kept until
// the program ends, plus the calling thread, which takes shares too instead of waiting
// idle. Shares are handed out through one atomic counter; the job's end is a count of
// threads still inside it, under the pool's lock.
#include "shell/worker_group.h"

#include <sched.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

constexpr int MAX_WORKERS = 64;

int processors_allowed() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return 2;
    const int n = CPU_COUNT(&set);
    return n < 2 ? 2 : (n > MAX_WORKERS ? MAX_WORKERS : n);
}

int workers_from_environment() {
    const char* text = std::getenv("POLYVU_WORKERS");
    if (!text || !*text) return 0;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (*end != '\0' || n < 1 || n > MAX_WORKERS) return 0;
    return static_cast<int>(n);
}

// Set on the pool's threads and on a caller while it runs shares: a job started there
// runs inline, so jobs never wait on each other.
thread_local bool inside_job = false;

class WorkerPool {
public:
    explicit WorkerPool(int threads) {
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
            stopping_ = true;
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
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &job;
            shares_ = n;
            next_.store(0, std::memory_order_relaxed);
            busy_ = static_cast<int>(threads_.size());
            ++generation_;
        }
        wake_.notify_all();
        inside_job = true;
        take_shares(job, n);
        inside_job = false;
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return busy_ == 0; });
        job_ = nullptr;
    }

    static void run_inline(int n, const std::function<void(int)>& job) {
        const bool was_inside = inside_job;
        inside_job = true;
        for (int k = 0; k < n; ++k) job(k);
        inside_job = was_inside;
    }

private:
    void take_shares(const std::function<void(int)>& job, int n) {
        for (int k = next_.fetch_add(1, std::memory_order_relaxed); k < n;
             k = next_.fetch_add(1, std::memory_order_relaxed))
            job(k);
    }

    void serve() {
        inside_job = true;
        unsigned long seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
            if (stopping_) return;
            seen = generation_;
            const std::function<void(int)>* job = job_;
            const int n = shares_;
            lock.unlock();
            take_shares(*job, n);
            lock.lock();
            if (--busy_ == 0) done_.notify_one();
        }
    }

    std::mutex job_mutex_;  // held by the caller for the whole of one job
    std::mutex mutex_;      // guards the fields below
    std::condition_variable wake_, done_;
    const std::function<void(int)>* job_ = nullptr;
    int shares_ = 0;
    int busy_ = 0;
    unsigned long generation_ = 0;
    bool stopping_ = false;
    std::atomic<int> next_{0};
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
