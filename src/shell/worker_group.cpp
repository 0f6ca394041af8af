// Fork-join over fresh threads: no pool, no queue. Every thread lives for one job. The
// threads' bookkeeping lives on the caller's stack, so a frame allocates nothing here.
#include "shell/worker_group.h"

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace {

constexpr int MAX_WORKERS = 4;

struct WorkerStart {
    const std::function<void(int)>* job;
    int index;
    int processor;  // -1: leave placement to the system
};

void* worker_main(void* argument) {
    const WorkerStart& start = *static_cast<const WorkerStart*>(argument);
    // The worker pins itself before it works: pinning from outside could reach a thread
    // that has already ended (and so, through its cleared id, the caller itself).
    if (start.processor >= 0 && start.processor < CPU_SETSIZE) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(start.processor, &set);
        sched_setaffinity(0, sizeof(set), &set);
    }
    (*start.job)(start.index);
    return nullptr;
}

// The k-th processor (0-based) among those this process may run on, or -1. Under
// taskset or a container the first processors of the machine may not be ours to use.
int allowed_processor(int k) {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) != 0) return -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set) && k-- == 0) return cpu;
    return -1;
}

void run_threads(int n, const std::function<void(int)>& job, bool pinned) {
    if (n > MAX_WORKERS) n = MAX_WORKERS;
    pthread_t threads[MAX_WORKERS];
    WorkerStart starts[MAX_WORKERS];
    bool started[MAX_WORKERS] = {};
    for (int k = 0; k < n; ++k) {
        starts[k] = WorkerStart{&job, k, pinned ? allowed_processor(k) : -1};
        started[k] = pthread_create(&threads[k], nullptr, worker_main, &starts[k]) == 0;
        // A thread that can't be created does its share here, so the job still completes.
        if (!started[k]) job(k);
    }
    for (int k = 0; k < n; ++k)
        if (started[k]) pthread_join(threads[k], nullptr);
}

}  // namespace

void run_worker_group(int n, const std::function<void(int)>& job) { run_threads(n, job, false); }

void run_pinned_pair(const std::function<void(int)>& job) { run_threads(2, job, true); }
