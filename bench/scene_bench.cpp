// Whole-scene figures: loading the real scenes, and steady frames of a level and of the menu.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/runtime/engine.h"
#include "engine/prefs/pref_store.h"
#include "engine/vehicle/autopilot.h"
#include "game/game_types.h"
#include "game/progress/keys.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

void seed_store(Engine& eng, int level) {
    auto& p = eng.prefs();
    p.set_int(game::keys::LVL_NO, level);
    p.set_int(game::keys::MODE_TYPE, 2);
    p.set_int(game::keys::SELECTED_TRUCK, 1);
    p.set_int(game::keys::NEW_TRUCK_1_BUY, 1);
}

void BM_SceneLoad(benchmark::State& state, const char* scene) {
    game::register_game_types();
    Engine eng;
    seed_store(eng, 15);
    for (auto _ : state) {
        if (!eng.load_scene_now(scene)) {
            state.SkipWithError("scene failed to load");
            return;
        }
    }
    state.counters["objects"] = static_cast<double>(eng.object_count());
}
BENCHMARK_CAPTURE(BM_SceneLoad, PlayArea, "PlayArea")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SceneLoad, Splash, "Splash")->Unit(benchmark::kMillisecond);

// Times frames one by one so that the tail (p99) shows, not only the mean. A frame in which
// something happens (a checkpoint passed spawns its coin burst) allocates the new objects;
// `frames_allocating` counts such frames, the rest allocate nothing.
void measure_frames(benchmark::State& state, Engine& eng) {
    for (int i = 0; i < 120; ++i) eng.frame(kFrame);  // past the first runs and the first spawn
    std::vector<double> us;
    us.reserve(static_cast<size_t>(state.max_iterations));
    uint64_t allocations = 0;
    size_t frames = 0;
    size_t frames_allocating = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        auto t0 = std::chrono::steady_clock::now();
        eng.frame(kFrame);
        auto t1 = std::chrono::steady_clock::now();
        allocations += scope.count();
        frames_allocating += scope.count() ? 1 : 0;
        ++frames;
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    std::sort(us.begin(), us.end());
    auto pct = [&](double p) { return us.empty() ? 0.0 : us[std::min(us.size() - 1, static_cast<size_t>(p * us.size()))]; };
    state.counters["p50_us"] = pct(0.50);
    state.counters["p99_us"] = pct(0.99);
    state.counters["allocs_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0.0;
    state.counters["frames_allocating"] = static_cast<double>(frames_allocating);
}

void BM_LevelFrame(benchmark::State& state) {
    game::register_game_types();
    Engine eng;
    seed_store(eng, static_cast<int>(state.range(0)));
    if (!eng.load_scene_now("PlayArea")) {
        state.SkipWithError("PlayArea failed to load");
        return;
    }
    set_autopilot(eng, true);
    measure_frames(state, eng);
}
BENCHMARK(BM_LevelFrame)->Arg(15)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_MenuFrame(benchmark::State& state) {
    game::register_game_types();
    Engine eng;
    if (!eng.load_scene_now("Splash")) {
        state.SkipWithError("Splash failed to load");
        return;
    }
    measure_frames(state, eng);
}
BENCHMARK(BM_MenuFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
