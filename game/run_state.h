#pragma once
// State that one run of the game shares between its components (a level's end flags, the live
// advert managers, ...) lives in the engine's typed services, never in a process static: two
// engines in one process (two tests, a tool beside the game) each play their own run, and a
// fresh engine starts from the defaults without anyone resetting them.
#include <cstdint>
#include <memory>

#include "engine/runtime/engine.h"
#include "engine/core/handle.h"

namespace game {

// The engine's T, made with its defaults the first time it is asked for. Main thread only:
// the first call changes the services.
template <class T>
T& run_state(engine::Engine& e) {
    if (auto* s = e.services().find<T>()) return *s;
    return e.services().provide(std::make_unique<T>());
}

// The engine's T for the scene that is up: the first ask after a scene load starts again from
// T's defaults, so nothing of a level outlives it into the next scene. Main thread only.
template <class T>
T& scene_state(engine::Engine& e) {
    struct OfScene {
        uint64_t scene = 0;
        T value{};
    };
    auto& s = run_state<OfScene>(e);
    if (s.scene != e.scene_generation()) {
        s.value = T{};
        s.scene = e.scene_generation();
    }
    return s.value;
}

// The one live component of a kind that keeps a single instance across scene loads.
template <class T>
struct LiveInstance {
    engine::ComponentHandle<T> handle;
};

// The engine's live T, or nullptr when none was claimed or it is gone. Changes nothing, so it
// is safe while the engine tears down.
template <class T>
T* live_instance(engine::Engine& e) {
    auto* slot = e.services().find<LiveInstance<T>>();
    return slot ? slot->handle.get() : nullptr;
}

}  // namespace game
