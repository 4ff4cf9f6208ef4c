// A steady frame of a horse scene with the horse running down the street through the props: the
// frame time (p50, p99) and heap allocations. A smash gives the prop a body, which physics builds
// at its next step (this frame or the next one), and an effect adds objects: frames in which the
// score or the object count changes, and the frame after a smash, are counted apart. The rest
// should allocate nothing but the physics' reused buffers growing to a new peak of contacts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/alloc_counter.h"
#include "engine/runtime/engine.h"
#include "game/game_types.h"
#include "game/horse/horse_collider.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUpFrames = 60;

void BM_HorseFrame(benchmark::State& state, const char* scene) {
    game::register_game_types();
    Engine eng;
    if (!eng.load_scene_now(scene)) {
        state.SkipWithError("the horse scene failed to load");
        return;
    }
    auto* horse = eng.find("Horse");
    auto* scorer = horse ? horse->get_component<game::HorseCollider>() : nullptr;
    if (!scorer) {
        state.SkipWithError("no scoring horse in the scene");
        return;
    }
    for (int i = 0; i < kWarmUpFrames; ++i) eng.frame(kFrame);
    eng.input().press(Key::Up);  // held for the whole run: a gallop down the street
    eng.input().press(Key::Shift);

    std::vector<double> us;
    us.reserve(static_cast<size_t>(state.max_iterations));
    uint64_t quiet_allocations = 0;
    size_t quiet_frames = 0, quiet_allocating = 0, event_frames = 0;
    bool smashed_last_frame = false;
    for (auto _ : state) {
        const int32_t score = scorer->Score;
        const size_t objects = eng.object_count();
        bench::AllocationScope scope;
        const auto t0 = std::chrono::steady_clock::now();
        eng.frame(kFrame);
        const auto t1 = std::chrono::steady_clock::now();
        const uint64_t allocated = scope.count();
        us.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        const bool smashed = scorer->Score != score;
        const bool after_smash = smashed_last_frame;
        smashed_last_frame = smashed;
        if (smashed || after_smash || eng.object_count() != objects) {
            ++event_frames;
            continue;
        }
        ++quiet_frames;
        quiet_allocations += allocated;
        quiet_allocating += allocated ? 1 : 0;
    }
    std::sort(us.begin(), us.end());
    auto pct = [&](double p) { return us.empty() ? 0.0 : us[std::min(us.size() - 1, static_cast<size_t>(p * us.size()))]; };
    state.counters["p50_us"] = pct(0.50);
    state.counters["p99_us"] = pct(0.99);
    state.counters["score"] = scorer->Score;
    state.counters["smash_or_effect_frames"] = static_cast<double>(event_frames);
    state.counters["quiet_allocs_per_frame"] =
        quiet_frames ? static_cast<double>(quiet_allocations) / static_cast<double>(quiet_frames) : 0.0;
    state.counters["quiet_frames_allocating"] = static_cast<double>(quiet_allocating);
    state.counters["objects"] = static_cast<double>(eng.object_count());
}
// 25 s of game time: from the start line to just short of the finish arch.
BENCHMARK_CAPTURE(BM_HorseFrame, BigCity, "BigCity")->Iterations(1500)->Unit(benchmark::kMicrosecond);

}  // namespace
