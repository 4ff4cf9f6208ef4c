/*
 * Answers registry lookups by name or by C++ type; names are compared in registration order, and
 * an unknown one gives null rather than an error.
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
    // Built on the first call, so registration works however early it runs.
    static Registry registry;
    return registry;
}

const TypeInfoBase* Registry::find(std::string_view name) const {
    for (auto& t : types_)
        if (t->name == name) return t.get();
    return nullptr;
}

const TypeInfoBase* Registry::find(std::type_index type) const {
    auto it = by_type_.find(type);
    return it == by_type_.end() ? nullptr : it->second;
}

}  // namespace engine
