#pragma once
// Generation-checked handles. Anything kept across frames holds one of these, never a raw
// pointer: once the target is destroyed its slot's generation moves on and the handle reads
// as empty ("if the object still exists").
#include <cstdint>

namespace engine {

class Engine;
class ObjectStore;
class GameObject;
class Component;

struct SlotId {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a live slot
    bool operator==(const SlotId&) const = default;
};

class ObjectHandle {
public:
    ObjectHandle() = default;
    ObjectHandle(const ObjectStore* store, SlotId id) : store_(store), id_(id) {}

    // The object, or nullptr once it is destroyed. Transient: do not keep the pointer.
    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Never set, or reset: it names nothing, which needs no lookup to know.
    bool empty() const { return store_ == nullptr; }
    bool operator==(const ObjectHandle& o) const { return id_ == o.id_ && store_ == o.store_; }
    SlotId id() const { return id_; }
    void reset() { *this = ObjectHandle(); }

private:
    const ObjectStore* store_ = nullptr;
    SlotId id_;
};

namespace detail {
Component* resolve_component(const ObjectStore* store, SlotId id);
Engine* engine_of(const ObjectStore* store);
}

template <class T>
class ComponentHandle {
public:
    ComponentHandle() = default;
    ComponentHandle(const ObjectStore* store, SlotId id) : store_(store), id_(id) {}

    // The component, or nullptr once it (or its object) is destroyed. Transient.
    T* get() const { return static_cast<T*>(detail::resolve_component(store_, id_)); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const ComponentHandle& o) const { return id_ == o.id_ && store_ == o.store_; }
    SlotId id() const { return id_; }
    // The engine whose component this names; null for an empty handle.
    Engine* engine() const { return detail::engine_of(store_); }
    void reset() { *this = ComponentHandle(); }

    template <class U>
    ComponentHandle<U> cast() const { return ComponentHandle<U>(store_, id_); }

private:
    const ObjectStore* store_ = nullptr;
    SlotId id_;
};

}  // namespace engine
