#pragma once
// Small pieces the level components share. Everything returned is transient: valid for the
// current call only, never to be kept across frames.
#include <cstddef>
#include <string_view>
#include <vector>

#include "engine/runtime/engine.h"
#include "engine/scene/field_traits.h"

namespace game {

class Sound_Manager;

// The sound manager on the scene object "SOUND", or null when either is missing (callers then
// skip their sound without a message).
Sound_Manager* find_sound_manager(engine::Engine& e);

// A component of a type known only by its registry name, on this object; null when the type is
// not registered or the object carries none. For components of subsystems built later.
engine::Component* find_component_by_type_name(const engine::GameObject& o, std::string_view type_name);

// Shows or hides a referenced object; an empty reference is skipped.
inline void set_shown(const engine::ObjectRef& ref, bool shown) {
    if (auto* o = ref.get()) o->set_active(shown);
}

// Whether `i` (a 0-based number read from the store or drawn) addresses an element of `list`.
template <class T>
bool in_range(const std::vector<T>& list, long long i) {
    return i >= 0 && static_cast<unsigned long long>(i) < list.size();
}

}  // namespace game
