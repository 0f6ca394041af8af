#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "services/worker_group.h"

TEST(WorkerGroup, EveryShareRunsOnceWithItsIndex) {
    for (int n : {1, 2, 3, 4, 7, 8, 33}) {
        std::vector<int> ran(40, 0);
        run_worker_group(n, [&](int k) { ran[static_cast<size_t>(k)] += 1; });
        for (int k = 0; k < 40; ++k) EXPECT_EQ(ran[static_cast<size_t>(k)], k < n ? 1 : 0) << n << " " << k;
    }
    run_worker_group(0, [](int) { ADD_FAILURE() << "no share to run"; });
}

TEST(WorkerGroup, EachJobIsCompleteWhenTheCallReturnsAndThePoolServesManyJobs) {
    // Many short jobs in a row: a share left running, or a job whose end is missed, shows
    // as a wrong sum or a hang. The pool's job numbers wrap within the first few jobs of a
    // run, so this also covers the wrap.
    std::vector<long> out(16, 0);
    for (int round = 0; round < 2000; ++round) {
        run_worker_group(16, [&](int k) { out[static_cast<size_t>(k)] += k + round; });
        long sum = 0;
        for (long v : out) sum += v;
        long expected = 0;
        for (int r = 0; r <= round; ++r)
            for (int k = 0; k < 16; ++k) expected += k + r;
        ASSERT_EQ(sum, expected) << "round " << round;
    }
}

TEST(WorkerGroup, JobsOfFewerSharesThanThreadsEachRunEveryShareOnceAndNothingElse) {
    // Threads that find no share left, or that read a job just before it ended, must not
    // run a share of the next job with their old job's routine or index.
    for (int round = 0; round < 5000; ++round) {
        const int n = 1 + round % 5;
        std::vector<std::atomic<int>> ran(8);
        for (std::atomic<int>& r : ran) r.store(0);
        run_worker_group(n, [&ran](int k) { ran[static_cast<size_t>(k)].fetch_add(1); });
        for (int k = 0; k < 8; ++k) ASSERT_EQ(ran[static_cast<size_t>(k)].load(), k < n ? 1 : 0) << round;
    }
}

TEST(WorkerGroup, AJobStartedInsideAShareRunsItsSharesThere) {
    std::atomic<int> inner{0};
    run_worker_group(4, [&](int) { run_worker_group(3, [&](int) { inner.fetch_add(1); }); });
    EXPECT_EQ(inner.load(), 12);
}

TEST(WorkerGroup, AtLeastTwoWorkersUnlessTheEnvironmentSaysOtherwise) {
    if (std::getenv("POLYVU_WORKERS")) GTEST_SKIP() << "POLYVU_WORKERS sets the count";
    EXPECT_GE(worker_count(), 2);
}
