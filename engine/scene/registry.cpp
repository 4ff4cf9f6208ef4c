/*
 * Looks up registered component types, and their fields and methods, by exact name or C++ type.
 * Name lookups scan in the order of registration; by_type_ indexes the same entries, which types_
 * owns.
 */
#include "engine/scene/registry.h"

namespace engine {

const FieldInfo* TypeInfoBase::find_field(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfoBase::find_method(std::string_view n) const {
    for (auto& m : methods)
        if (m.name == n) return &m;
    return nullptr;
}

Registry& Registry::global() {
    static Registry registry;
    return registry;
}

const TypeInfoBase* Registry::find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

// Fails with `error` set and an empty function when the component has no type info or the name is
// unknown. A method that takes an int receives 0.
std::function<void(Component&)> Registry::operation(const Component& c, std::string_view name,
                                                    std::string& error) const {
    const TypeInfoBase* t = c.type_info();
    const MethodInfo* m = t ? t->find_method(name) : nullptr;
    if (!m) {
        error = std::string(t ? t->name : "component") + " has no operation \"" + std::string(name) + "\"";
        return {};
    }
    // Registry entries live as long as the program.
    return [m](Component& target) { m->call(target, 0); };
}

const TypeInfoBase* Registry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

}  // namespace engine
