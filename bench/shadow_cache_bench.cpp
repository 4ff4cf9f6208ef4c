// What telling still shadow casters from moving ones costs the renderer each frame: a level's
// scenery submitted frame after frame, every caster compared with its last placement. Reports
// nanoseconds per caster per frame and the heap allocations per frame (none once warm).
#include <benchmark/benchmark.h>

#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "bench/alloc_counter.h"
#include "desktop/window/shadow_cache.h"

namespace {

// `moving` of every hundred casters move each frame (a truck's parts, figures), the rest stand.
void still_casters_frame(benchmark::State& state, int moving) {
    const int count = static_cast<int>(state.range(0));
    struct Caster {
        uint64_t source;
        engine::Mat4 world;
    };
    std::vector<Caster> casters;
    const int meshes[3] = {};
    for (int i = 0; i < count; ++i)
        casters.push_back({static_cast<uint64_t>(i + 1),
                           glm::translate(engine::Mat4(1.0f), engine::Vec3(static_cast<float>(i % 40), 0.0f, static_cast<float>(i / 40)))});
    desktop::StillCasters still;
    auto frame = [&](int n) {
        still.begin_frame();
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            Caster& c = casters[static_cast<size_t>(i)];
            if (i % 100 < moving) c.world[3].y = static_cast<float>(n % 7);
            kept += still.still(c.source, &meshes[i % 3], c.world, {engine::Vec3(c.world[3]), 1.0f}) ? 1 : 0;
        }
        benchmark::DoNotOptimize(kept);
        benchmark::DoNotOptimize(still.end_frame());
    };
    for (int n = 0; n < 64; ++n) frame(n);  // warm: every standing caster still, the lists grown
    uint64_t allocations = 0;
    int n = 64;
    for (auto _ : state) {
        bench::AllocationScope scope;
        frame(n++);
        allocations += scope.count();
    }
    state.counters["ns_per_caster"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}

void BM_StillCastersFrame(benchmark::State& state) { still_casters_frame(state, 3); }
BENCHMARK(BM_StillCastersFrame)->Arg(1000)->Arg(10000);

}  // namespace
