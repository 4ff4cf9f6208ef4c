// The world actors' own frame: N actors, half pedestrians walking looped paths (PlayerMovement,
// its stuck check, the walking clip's tracks) and half sheep wandering (sheepHandle, both its
// Routines, walk and grazing clips), built from the level templates without their physics
// bodies, so that the figure is the actors' cost alone. The main camera stands in the middle of
// the crowd at a driver's height looking along its rows, as in a level: some figures near, most
// further out, half behind it. Reports nanoseconds per actor per frame and the heap allocations
// of a steady frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/alloc_counter.h"
#include "engine/runtime/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/camera.h"
#include "engine/scene/template.h"
#include "game/actors/player_movement.h"
#include "game/actors/wanderers.h"
#include "game/game_types.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kPedestriansPerPath = 50;

void strip_physics(Engine& eng, GameObject& o) {
    std::vector<Component*> doomed;
    for (auto& c : o.components())
        if (dynamic_cast<RigidBody*>(c.get()) || dynamic_cast<Collider*>(c.get())) doomed.push_back(c.get());
    for (auto* c : doomed) eng.destroy(*c);
}

void actors_frame(benchmark::State& state, bool one_thread) {
    game::register_game_types();
    Engine eng;
    if (one_thread) eng.parallel_steps().configure(0, 0);
    const int count = static_cast<int>(state.range(0));
    auto person = eng.load_template("Pedestrian_1");
    auto sheep = eng.load_template("Sheep");
    if (!person || !sheep) {
        state.SkipWithError("actor templates missing");
        return;
    }
    const int rows = (count + 99) / 100;
    GameObject& eye = eng.create_object("Main Camera");
    eye.transform().set_position(Vec3(150.0f, 2.5f, static_cast<float>(rows) * 1.5f));
    eye.transform().look_at(Vec3(300.0f, 2.5f, static_cast<float>(rows) * 1.5f));
    eye.add_component<Camera>();
    GameObject* path = nullptr;
    for (int i = 0; i < count; ++i) {
        const Vec3 at(static_cast<float>(i % 100) * 3.0f, 0.0f, static_cast<float>(i / 100) * 3.0f);
        if (i % 2 == 0) {
            if ((i / 2) % kPedestriansPerPath == 0) {
                path = &eng.create_object("Path");
                path->transform().set_position(at);
                for (int k = 1; k < 4; ++k)
                    eng.create_object("Node", path)
                        .transform()
                        .set_position(at + Vec3(k == 2 ? 20.0f : 0.0f, 0.0f, k >= 1 && k <= 2 ? 20.0f : 0.0f));
            }
            GameObject* o = eng.spawn(*person, at, Quat(1, 0, 0, 0));
            strip_physics(eng, *o);
            o->set_active(false);
            auto& m = o->add_component<game::PlayerMovement>();
            m.pathGroup = path->handle();
            m.distance = 0.6f;
            m.speed = 1.3f;
            o->set_active(true);
        } else {
            GameObject* o = eng.spawn(*sheep, at, Quat(1, 0, 0, 0));
            strip_physics(eng, *o);
            o->add_component<game::sheepHandle>().speed = 0.012f;
        }
    }
    // Long enough for the first rests and stuck checks to have come by.
    for (int i = 0; i < 60 * 12; ++i) eng.frame(kFrame);
    uint64_t allocations = 0;
    for (auto _ : state) {
        bench::AllocationScope scope;
        eng.frame(kFrame);
        allocations += scope.count();
    }
    state.counters["ns_per_actor"] = benchmark::Counter(static_cast<double>(state.iterations()) * count,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
void BM_ActorsFrame(benchmark::State& state) { actors_frame(state, false); }
// The same crowd with every pose written on the frame's own thread: what the workers save.
void BM_ActorsFrameOneThread(benchmark::State& state) { actors_frame(state, true); }
BENCHMARK(BM_ActorsFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ActorsFrameOneThread)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
