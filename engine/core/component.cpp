/*
 * Forwards a component's requests to its store, which handles activation, and to the store's
 * scheduler, which handles routines and delayed calls.
 */
#include "engine/core/component.h"

#include "engine/core/log.h"
#include "engine/core/object_store.h"
#include "engine/core/scheduler.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    // Set before the store is told, so a nested call with the same value returns at once. Under an
    // inactive object, only the flag changes.
    enabled_ = on;
    if (destroyed_ || !object_->active_in_hierarchy()) return;
    if (on)
        store_->activate_component({}, *this);
    else
        store_->deactivate_component({}, *this);
}

bool Component::is_active_and_enabled() const {
    return !destroyed_ && enabled_ && object_->active_in_hierarchy();
}

RoutineId Component::start_routine(Routine routine) { return store_->scheduler().start_routine(*this, std::move(routine)); }
void Component::stop_routine(RoutineId id) { store_->scheduler().stop_routine(id); }
void Component::stop_all_routines() { store_->scheduler().stop_routines_of(*this); }

void Component::invoke(std::string_view operation, float seconds) {
    std::string error;
    // The name is looked up now, so an unknown operation is logged immediately, not after the
    // delay.
    auto call = store_->types().operation(*this, operation, error);
    if (!call) {
        log_line("invoke: " + error);
        return;
    }
    store_->scheduler().call_later(*this, std::move(call), seconds);
}

}  // namespace engine
