// One parallel job over 2 or 4 fresh threads, joined before the call returns. Worker k
// runs job(k). By convention a job routine called with ALL_PARTS does the whole job.
#pragma once

#include <functional>

constexpr int ALL_PARTS = 100;

// Runs job(0) .. job(n-1) on n (at most 4) fresh threads and waits for all of them. A
// thread that can't be created has its share run on the calling thread instead.
void run_worker_group(int n, const std::function<void(int)>& job);
// The frame-transform group: two workers pinned to the first two processors the process
// may use (a worker without such a processor runs unpinned).
void run_pinned_pair(const std::function<void(int)>& job);
