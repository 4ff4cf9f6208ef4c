/*
 * Scene lookups that answer null when a step of the search fails, leaving the reaction to the
 * caller.
 */
#include "game/level/level_support.h"

#include "engine/scene/registry.h"
#include "game/audio/sound_manager.h"

namespace game {

namespace {

constexpr std::string_view kSoundObject = "SOUND";  // the object every scene carries first

}  // namespace

Sound_Manager* find_sound_manager(engine::Engine& e) {
    auto* obj = e.find(kSoundObject);
    return obj ? obj->get_component<Sound_Manager>() : nullptr;
}

engine::Component* find_component_by_type_name(const engine::GameObject& o, std::string_view type_name) {
    const engine::TypeInfoBase* type = engine::Registry::global().find(type_name);
    if (!type) return nullptr;
    // A component matches by the identity of its registry entry. Destroyed ones can still be in
    // the list and are passed over.
    for (auto& c : o.components())
        if (!c->is_destroyed() && c->type_info() == type) return c.get();
    return nullptr;
}

}  // namespace game
