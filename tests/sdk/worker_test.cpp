// The test SDKs' worker thread: lock-step runs exactly the due tasks inside a sync, in due and
// scheduling order; free-running runs them without being waited for.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "sdk/test_ads/worker.h"

using sdk::test::Worker;

TEST(WorkerTest, LockStepRunsOnlyDueTasksInsideASyncInDueThenScheduleOrder) {
    Worker w(true);
    std::mutex m;
    std::vector<int> ran;
    auto task = [&](int v) {
        return [&, v] {
            EXPECT_TRUE(w.on_worker_thread());
            std::lock_guard lock(m);
            ran.push_back(v);
        };
    };
    w.schedule(0.5, task(3));
    w.schedule(0.0, task(1));
    w.schedule(0.0, task(2));
    w.schedule(1.0, task(5));
    // Scheduled from a task, already due: runs in the same sync.
    w.schedule(0.2, [&] {
        task(4)();
        w.schedule(0.2, task(6));
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    {
        std::lock_guard lock(m);
        EXPECT_TRUE(ran.empty()) << "nothing runs before the first sync";
    }
    w.sync(0.5);
    {
        std::lock_guard lock(m);
        EXPECT_EQ(ran, (std::vector<int>{1, 2, 4, 6, 3}));
    }
    EXPECT_EQ(w.pending(), 1u);
    w.sync(0.99);
    EXPECT_EQ(w.pending(), 1u);
    w.sync(1.0);
    std::lock_guard lock(m);
    EXPECT_EQ(ran.back(), 5);
}

TEST(WorkerTest, FreeRunningRunsDueTasksWithoutBeingWaitedFor) {
    Worker w(false);
    std::atomic<int> ran{0};
    w.schedule(0.0, [&] { ran.fetch_add(1); });
    w.schedule(5.0, [&] { ran.fetch_add(10); });
    w.sync(0.0);
    for (int i = 0; i < 2000 && ran.load() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(ran.load(), 1);
    EXPECT_EQ(w.pending(), 1u);  // not due yet
}

TEST(WorkerTest, DestroyingTheWorkerDropsTasksNotYetDue) {
    std::atomic<int> ran{0};
    {
        Worker w(true);
        w.schedule(10.0, [&] { ran.fetch_add(1); });
        w.sync(1.0);
    }
    EXPECT_EQ(ran.load(), 0);
}
