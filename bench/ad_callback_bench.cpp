// One advert SDK callback from the SDK's worker thread to its handler on the main thread, the
// way every adapter receives them: posted into the engine's main-thread queue with a handle to
// the adapter, run when the main thread runs the queue. Reports the median of that latency and
// the heap allocations per callback (on either thread) in steady state.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/main_thread.h"
#include "sdk/sdk_types.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kSamples = 1 << 16;  // latencies kept for the median (the latest ones)

class Receiver : public engine::Component {
public:
    int64_t posted_at = 0;
    std::vector<int64_t>* latencies = nullptr;
    size_t received = 0;
    void on_loaded(sdk::AdId, int64_t sent) {
        HAULER_ASSERT_MAIN_THREAD(engine());
        const int64_t now = Clock::now().time_since_epoch().count();
        (*latencies)[received++ % kSamples] = now - sent;
    }
};

void BM_AdCallbackToHandler(benchmark::State& state) {
    engine::Engine eng;
    auto& receiver = eng.create_object("Adapter").add_component<Receiver>();
    std::vector<int64_t> latencies(kSamples, 0);
    receiver.latencies = &latencies;
    const engine::ComponentHandle<Receiver> handle = receiver.handle<Receiver>();

    // The SDK's worker: waits for a request, then delivers one "loaded" callback.
    std::atomic<uint64_t> requested{0};
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        uint64_t done = 0;
        while (!stop.load(std::memory_order_acquire)) {
            if (requested.load(std::memory_order_acquire) == done) continue;
            ++done;
            const int64_t sent = Clock::now().time_since_epoch().count();
            const sdk::AdId ad{done};
            eng.post([handle, ad, sent] {
                if (auto* r = handle.get()) r->on_loaded(ad, sent);
            });
        }
    });

    auto one = [&] {
        const size_t before = receiver.received;
        requested.fetch_add(1, std::memory_order_release);
        while (receiver.received == before) eng.main_thread_queue().run();
    };
    for (int i = 0; i < 1000; ++i) one();  // warm: the ring and the caches

    uint64_t allocations = 0;
    size_t start = receiver.received;
    for (auto _ : state) {
        bench::AllocationScope scope;
        one();
        allocations += scope.count();
    }
    stop.store(true, std::memory_order_release);
    worker.join();

    const size_t n = std::min(receiver.received - start, kSamples);
    std::vector<int64_t> sample(latencies.begin(), latencies.begin() + static_cast<std::ptrdiff_t>(n));
    std::nth_element(sample.begin(), sample.begin() + static_cast<std::ptrdiff_t>(n / 2), sample.end());
    const double ns_per_tick = 1e9 * Clock::period::num / Clock::period::den;
    state.counters["median_ns"] = n ? static_cast<double>(sample[n / 2]) * ns_per_tick : 0.0;
    state.counters["allocs_per_callback"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AdCallbackToHandler)->UseRealTime();

}  // namespace
