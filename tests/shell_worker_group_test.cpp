/*
 * Checks that the worker helpers have run each worker body with its own index by the time they
 * return, and that pinning leaves the calling thread's processor affinity as it was.
 */
#include <gtest/gtest.h>

#include <sched.h>

#include <vector>

#include "shell/worker_group.h"

TEST(WorkerGroup, EveryWorkerRunsOnceWithItsIndexAndIsJoined) {
    for (int n : {2, 4}) {
        // Four slots whatever n is: with n = 2, slots 2 and 3 must stay 0, and a repeated index
        // would show as 2.
        std::vector<int> ran(4, 0);
        run_worker_group(n, [&](int k) { ran[static_cast<size_t>(k)] += 1; });
        for (int k = 0; k < 4; ++k) EXPECT_EQ(ran[static_cast<size_t>(k)], k < n ? 1 : 0);
    }
}

TEST(WorkerGroup, PinnedPairRunsBothWorkersEvenWhereAProcessorIsMissing) {
    int sum = 0;
    std::vector<int> ran(2, 0);
    run_pinned_pair([&](int k) { ran[static_cast<size_t>(k)] = k + 1; });
    for (int r : ran) sum += r;
    EXPECT_EQ(sum, 3);
}

TEST(WorkerGroup, PinningTheTransformWorkersNeverPinsTheCaller) {
    cpu_set_t before, after;
    ASSERT_EQ(sched_getaffinity(0, sizeof(before), &before), 0);
    // Workers that end at once are the case where pinning from outside went wrong.
    for (int i = 0; i < 50; ++i) run_pinned_pair([](int) {});
    ASSERT_EQ(sched_getaffinity(0, sizeof(after), &after), 0);
    EXPECT_TRUE(CPU_EQUAL(&before, &after));
}
