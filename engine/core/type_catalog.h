#pragma once
// What the object store asks of the component registry, which lives above it (scene/registry.h):
// a component's type description, and its named operations for delayed calls.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Component;
struct TypeInfoBase;

class TypeCatalog {
public:
    virtual ~TypeCatalog() = default;
    // Null for a type that was never registered.
    virtual const TypeInfoBase* type_of(const Component& c) const = 0;
    // The named operation of the component's type, bound to nothing yet; empty, with `error`
    // saying so, when the type has none of that name.
    virtual std::function<void(Component&)> operation(const Component& c, std::string_view name,
                                                      std::string& error) const = 0;
};

}  // namespace engine
