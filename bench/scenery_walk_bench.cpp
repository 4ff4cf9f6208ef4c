// The 3D view's walk over a level's renderers, without a display: what the scene pass does before
// it submits anything. Level 15 with the autopilot, a frame of the game between two walks (so the
// truck and the figures move as they do in play); only the walk is timed.
//   fresh: every renderer of the scene looked at and every shown one's world matrix built anew
//   kept:  the list of shown renderers and their matrices kept between frames (LiveRenderers)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "desktop/window/live_renderers.h"
#include "engine/prefs/pref_store.h"
#include "engine/runtime/engine.h"
#include "engine/vehicle/autopilot.h"
#include "game/game_types.h"
#include "game/progress/keys.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kLevel = 15;

template <class Walk>
void walk_level(benchmark::State& state, desktop::LiveRenderers& live, Engine& eng, Walk walk) {
    game::register_game_types();
    auto& p = eng.prefs();
    p.set_int(game::keys::LVL_NO, kLevel);
    p.set_int(game::keys::MODE_TYPE, 2);
    p.set_int(game::keys::SELECTED_TRUCK, 1);
    p.set_int(game::keys::NEW_TRUCK_1_BUY, 1);
    if (!eng.load_scene_now("PlayArea")) {
        state.SkipWithError("PlayArea failed to load");
        return;
    }
    set_autopilot(eng, true);
    for (int i = 0; i < 120; ++i) eng.frame(kFrame);
    float sink = 0.0f;
    size_t shown = 0;
    for (auto _ : state) {
        eng.frame(kFrame);
        const auto t0 = std::chrono::steady_clock::now();
        shown = walk(sink);
        const auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    benchmark::DoNotOptimize(sink);
    std::vector<MeshRenderer*> all;
    eng.find_all(all);
    state.counters["renderers"] = static_cast<double>(all.size());
    state.counters["shown"] = static_cast<double>(shown);
    state.counters["rebuilds"] = static_cast<double>(live.rebuilds());
    state.counters["built_per_walk"] =
        static_cast<double>(live.matrices_built()) / static_cast<double>(std::max<int64_t>(state.iterations(), 1));
}

void BM_SceneryWalk_Fresh(benchmark::State& state) {
    desktop::LiveRenderers unused;
    Engine eng;
    std::vector<MeshRenderer*> renderers;
    walk_level(state, unused, eng, [&](float& sink) {
        renderers.clear();
        eng.find_all(renderers);
        size_t shown = 0;
        for (auto* r : renderers) {
            if (!r->is_active_and_enabled()) continue;
            sink += r->object().transform().local_to_world()[3][0];
            ++shown;
        }
        return shown;
    });
}
BENCHMARK(BM_SceneryWalk_Fresh)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

void BM_SceneryWalk_Kept(benchmark::State& state) {
    desktop::LiveRenderers live;  // before the engine, which it hears until the engine is gone
    Engine eng;
    walk_level(state, live, eng, [&](float& sink) {
        size_t shown = 0;
        for (const auto& e : live.refresh(eng)) {
            const MeshRenderer* r = e.renderer.get();
            if (!r || !r->is_active_and_enabled()) continue;
            sink += e.world[3][0];
            ++shown;
        }
        return shown;
    });
}
BENCHMARK(BM_SceneryWalk_Kept)->UseManualTime()->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace
