#pragma once
// The rule every advert manager follows when it is created: its object survives scene loads,
// and the first copy becomes the engine's live instance of its class (run_state.h). A later copy
// (the next scene's own object, say) destroys its object at once and does nothing further.
#include "engine/runtime/engine.h"
#include "game/run_state.h"

namespace game {

// True when `self` is the live instance now; false for a copy that is on its way out.
template <class T>
bool claim_instance(T& self) {
    self.engine().keep_across_loads(self.object());
    auto& live = run_state<LiveInstance<T>>(self.engine()).handle;
    if (live && live.get() != &self) {
        self.engine().destroy(self.object());
        return false;
    }
    live = self.template handle<T>();
    return true;
}

// Called when a manager is destroyed: the handle would read empty anyway, this makes it explicit.
template <class T>
void release_instance(T& self) {
    if (auto* slot = self.engine().services().template find<LiveInstance<T>>())
        if (slot->handle.get() == &self) slot->handle.reset();
}

// Whether `self` is the live instance; a copy destroyed at creation still gets its lifecycle
// calls until the end of the frame and must leave the SDKs alone.
template <class T>
bool is_instance(const T& self) {
    return live_instance<T>(self.engine()) == &self;
}

}  // namespace game
