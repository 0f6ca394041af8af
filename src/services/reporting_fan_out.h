// A fan-out whose progress is drawn while it runs. The pool may hand every share to its
// own threads, leaving the window thread waiting with nothing to report; here the job runs
// from a helper thread instead, and the window thread redraws the bar (and so sees Esc)
// every few milliseconds until the job is done.
#pragma once

#include <functional>

#include "services/feedback.h"

// run_worker_group(n, job), with feedback.progress_tick() on the calling thread meanwhile
// and once at the end. Without a progress channel (or without a helper thread) it is
// run_worker_group itself.
void run_worker_group_reporting(int n, const std::function<void(int)>& job, const Feedback& feedback);
