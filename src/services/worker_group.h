// Parallel jobs on one pool of worker threads that lives for the run. A job is split into
// shares: job(k) for k = 0 .. n - 1 works on share k and writes only outputs that belong
// to it, so the result never depends on which thread ran which share, nor on how many
// threads there are. By convention a job routine called with ALL_PARTS does the whole
// job on the calling thread, and gives the same result as all its shares together.
#pragma once

#include <cstdint>
#include <functional>

constexpr int ALL_PARTS = 100;

// The number of workers the frame and the heavy passes split into: the processors this
// process may run on (at least two), or the value 1..64 of the environment variable
// POLYVU_WORKERS when it holds one. Read once, on the first call.
int worker_count();

// Runs job(0) .. job(n - 1) and returns when every share is done. The pool's threads and
// the calling thread take the shares in index order as each becomes free. One job runs at
// a time: a job started from inside a share, or while another thread's job runs, runs its
// shares one after the other on its own thread. A pool thread that can't be created
// leaves its shares to the others; with none at all the caller does every share.
void run_worker_group(int n, const std::function<void(int)>& job);

// Elements [first, end) of `count` for share k of n: the shares together cover [0, count)
// in order, each once.
inline void share_range(uint32_t count, int k, int n, uint32_t& first, uint32_t& end) {
    first = static_cast<uint32_t>(uint64_t(count) * uint32_t(k) / uint32_t(n));
    end = static_cast<uint32_t>(uint64_t(count) * uint32_t(k + 1) / uint32_t(n));
}
