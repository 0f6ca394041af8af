#include <gtest/gtest.h>

#include <vector>

#include "shell/worker_group.h"

TEST(WorkerGroup, EveryWorkerRunsOnceWithItsIndexAndIsJoined) {
    for (int n : {2, 4}) {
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
