// Frame dispatch and Routine costs, with the heap allocations of a steady-state frame.
#include <benchmark/benchmark.h>

#include "bench/alloc_counter.h"
#include "engine/runtime/engine.h"

using namespace engine;

namespace {

class Trivial : public Component {
public:
    int n = 0;

protected:
    void update() override { ++n; }
};

class Waiter : public Component {
public:
    Routine Wait() {
        for (;;) co_await wait_seconds(1000.0f);
    }
};

// Runs steady frames and reports the cost of one unit of work (`per`) and the allocations.
void run_steady_frames(benchmark::State& state, Engine& eng, int units, const char* per) {
    eng.frame(1.0f / 60.0f);
    eng.frame(1.0f / 60.0f);
    uint64_t allocations = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        eng.frame(1.0f / 60.0f);
        allocations += scope.count();
    }
    state.counters[per] = benchmark::Counter(static_cast<double>(state.iterations()) * units,
                                             benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_FrameDispatch(benchmark::State& state) {
    Engine eng;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) eng.create_object("o").add_component<Trivial>();
    run_steady_frames(state, eng, count, "ns_per_call");
}
BENCHMARK(BM_FrameDispatch)->Arg(10000);

void BM_Routines(benchmark::State& state) {
    Engine eng;
    const int count = static_cast<int>(state.range(0));
    // One owner keeps the frame's other steps out of the figure: the frame is the Routine scan.
    auto& w = eng.create_object("w").add_component<Waiter>();
    for (int i = 0; i < count; ++i) w.start_routine(w.Wait());
    run_steady_frames(state, eng, count, "ns_per_routine");
}
BENCHMARK(BM_Routines)->Arg(10000);

}  // namespace
