#include "engine/core/component.h"

#include "engine/runtime/engine.h"
#include "engine/core/log.h"
#include "engine/scene/registry.h"

namespace engine {

Transform& Component::transform() const { return object_->transform(); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    if (destroyed_ || !object_->active_in_hierarchy()) return;
    if (on)
        engine_->activate_component(*this);
    else
        engine_->deactivate_component(*this);
}

bool Component::is_active_and_enabled() const {
    return !destroyed_ && enabled_ && object_->active_in_hierarchy();
}

RoutineId Component::start_routine(Routine routine) { return engine_->start_routine(*this, std::move(routine)); }
void Component::stop_routine(RoutineId id) { engine_->stop_routine(id); }
void Component::stop_all_routines() { engine_->stop_routines_of(*this); }

void Component::invoke(std::string_view operation, float seconds) {
    const MethodInfo* m = type_info_ ? type_info_->find_method(operation) : nullptr;
    if (!m) {
        log_line("invoke: " + std::string(type_info_ ? type_info_->name : "component") + " has no operation \"" +
                 std::string(operation) + "\"");
        return;
    }
    engine_->invoke(*this, *m, 0, seconds);
}

}  // namespace engine
