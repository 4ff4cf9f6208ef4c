#pragma once
// A component as T, or null: dynamic_cast's answer, remembered per concrete type. Scans that look
// for every component of a type (find_all, get_component) ask this of every component they pass,
// and dynamic_cast walks the class hierarchy comparing type names each time, which made those
// scans most of a large scene's frame. Whether a concrete type is a T never changes, so each thread
// keeps a small direct-mapped table per T; a collision only costs a fresh dynamic_cast.
#include <array>
#include <cstdint>
#include <typeinfo>

namespace engine {

class Component;

template <class T>
T* component_cast(Component* c) {
    if (!c) return nullptr;
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;  // from the Component to its T, when it is one
        bool match = false;
    };
    constexpr size_t kSlots = 64;
    thread_local std::array<Entry, kSlots> cache{};
    const std::type_info& type = typeid(*c);
    Entry& e = cache[(reinterpret_cast<uintptr_t>(&type) >> 4) % kSlots];
    if (e.type != &type) {
        T* t = dynamic_cast<T*>(c);
        // The offset between the two views of one object is the same for every object of one
        // concrete type.
        e = {&type, t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0, t != nullptr};
        return t;
    }
    return e.match ? reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset) : nullptr;
}

}  // namespace engine
