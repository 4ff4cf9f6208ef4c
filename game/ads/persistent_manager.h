#pragma once
// The rule every advert manager follows when it is created: its object survives scene loads,
// and the first copy becomes the class's static `instance`. A later copy (the next scene's own
// object, say) destroys its object at once and does nothing further.
#include "engine/runtime/engine.h"

namespace game {

// True when `self` is the live instance now; false for a copy that is on its way out.
template <class T>
bool claim_instance(T& self, engine::ComponentHandle<T>& instance) {
    self.engine().keep_across_loads(self.object());
    if (instance && instance.get() != &self) {
        self.engine().destroy(self.object());
        return false;
    }
    instance = self.template handle<T>();
    return true;
}

// Called when a manager is destroyed: the handle would read empty anyway, this makes it explicit.
template <class T>
void release_instance(T& self, engine::ComponentHandle<T>& instance) {
    if (instance.get() == &self) instance.reset();
}

// Whether `self` is the live instance; a copy destroyed at creation still gets its lifecycle
// calls until the end of the frame and must leave the SDKs alone.
template <class T>
bool is_instance(const T& self, const engine::ComponentHandle<T>& instance) {
    return instance.get() == &self;
}

}  // namespace game
