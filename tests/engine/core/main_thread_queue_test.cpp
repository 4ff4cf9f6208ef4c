// The main-thread queue: order, calls posted while it runs, a full ring, many producers, and
// the main-thread check that handlers of other threads' events rely on.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/runtime/main_thread.h"
#include "engine/core/main_thread_queue.h"

using namespace engine;

TEST(MainThreadQueueTest, RunsInPostOrderAndLeavesCallsPostedMeanwhileForTheNextRun) {
    MainThreadQueue q;
    std::vector<int> ran;
    q.post([&] { ran.push_back(1); });
    // The nested post captures the queue by reference and lands in it while run() is still working
    // through the calls. It counts towards pending(), not towards the run in progress.
    q.post([&] {
        ran.push_back(2);
        q.post([&] { ran.push_back(4); });  // from inside a running call
    });
    q.post([&] { ran.push_back(3); });
    // run() returns how many calls it ran: 3 of the 4 posted by then. A call that posts again
    // therefore cannot keep one run() from ending.
    EXPECT_EQ(q.run(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(q.pending(), 1u);
    EXPECT_EQ(q.run(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(q.run(), 0u);
}

TEST(MainThreadQueueTest, AFullRingSpillsInOrderAndLosesNothing) {
    MainThreadQueue q;
    // Twice the capacity plus 7 with no run() in between cannot fit in the ring, so the posts have
    // to go through the spill.
    const int total = static_cast<int>(MainThreadQueue::kCapacity) * 2 + 7;
    std::vector<int> ran;
    for (int i = 0; i < total; ++i) q.post([&ran, i] { ran.push_back(i); });
    EXPECT_GT(q.spilled_total(), 0u);
    EXPECT_EQ(q.run(), static_cast<size_t>(total));
    ASSERT_EQ(ran.size(), static_cast<size_t>(total));
    for (int i = 0; i < total; ++i) ASSERT_EQ(ran[i], i);
    // Drained, the ring takes calls again and they still come in order.
    for (int i = 0; i < 3; ++i) q.post([&ran, i] { ran.push_back(100 + i); });
    q.run();
    EXPECT_EQ(ran.back(), 102);
}

TEST(MainThreadQueueTest, CallsLeftUnrunAreDestroyedWithTheQueue) {
    auto token = std::make_shared<int>(0);
    {
        MainThreadQueue q;
        q.post([token] {});
        q.post([token] {});
        // One reference is held here and one by each waiting call, making 3. The count returns to
        // 1 only if the queue's destructor destroys both captures without running them.
        EXPECT_EQ(token.use_count(), 3);
    }
    EXPECT_EQ(token.use_count(), 1);
}

TEST(MainThreadQueueTest, ManyProducersKeepEachThreadsOrderWhileTheMainThreadRuns) {
    MainThreadQueue q;
    constexpr int kThreads = 4;
    constexpr int kEach = 3000;  // more than the ring holds, so some calls spill
    // The posted calls write these vectors, and they run inside run() on this thread. Producers
    // only capture the reference, so no lock is needed.
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> started{0};
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t)
        producers.emplace_back([&, t] {
            started.fetch_add(1);
            for (int i = 0; i < kEach; ++i) q.post([&seen, t, i] { seen[t].push_back(i); });
        });
    // The loop ends at 4 * 3000 = 12000 calls. A run() that finds nothing yet adds 0 and the loop
    // tries again.
    size_t ran = 0;
    while (ran < static_cast<size_t>(kThreads * kEach)) ran += q.run();
    for (auto& p : producers) p.join();
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<size_t>(kEach)) << "thread " << t;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
    }
}

TEST(MainThreadQueueTest, EngineRunsPostedCallsAtTheQueueStepOfTheNextFrame) {
    Engine eng;
    int ran = 0;
    // Joining first makes sure the post has happened, so the 0 below shows that posting alone runs
    // nothing.
    std::thread([&] { eng.post([&ran] { ++ran; }); }).join();
    EXPECT_EQ(ran, 0);
    eng.frame(1.0f / 60.0f);
    EXPECT_EQ(ran, 1);
}

TEST(MainThreadDeathTest, AHandlerReachedFromAnotherThreadStopsWithTheFix) {
    // The threadsafe style runs the test binary again for the child instead of only forking, which
    // matters because the dying statement starts a thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Engine eng;
    auto handler = [&eng] { HAULER_ASSERT_MAIN_THREAD(eng); };
    handler();  // the main thread passes
    EXPECT_DEATH(std::thread(handler).join(), "off the main thread.*Engine::post");
}
