#pragma once
// Scene objects: a name, a tag, an active flag, a transform in a parent/child hierarchy and an
// ordered list of components. Objects are owned by the ObjectStore; hold an ObjectHandle across frames.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"
#include "engine/math/math.h"

namespace engine {

class GameObject;
class Engine;
class ObjectStore;

// Position, rotation and scale relative to the parent. World values are derived on request.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 local_position() const { return local_position_; }
    Quat local_rotation() const { return local_rotation_; }
    Vec3 local_scale() const { return local_scale_; }
    // Inline: animation writes these for many limbs a frame.
    void set_local_position(Vec3 p) {
        local_position_ = p;
        touch();
    }
    void set_local_rotation(Quat q) {  // normalised here
        local_rotation_ = normalized(q);
        touch();
    }
    void set_local_scale(Vec3 s) {
        local_scale_ = s;
        touch();
    }

    // Inline for an object at the root (a walker, a figure), whose world pose is its own.
    Vec3 position() const { return parent_.empty() ? local_position_ : position_below_parent(); }
    Quat rotation() const { return parent_.empty() ? local_rotation_ : rotation_below_parent(); }
    void set_position(Vec3 world) {
        if (!parent_.empty()) return set_position_below_parent(world);
        local_position_ = world;
        touch();
    }
    void set_rotation(Quat world) {
        if (!parent_.empty()) return set_rotation_below_parent(world);
        local_rotation_ = normalized(world);
        touch();
    }
    void set_position_and_rotation(Vec3 world_pos, Quat world_rot);

    // Degrees, read back in [0, 360) with the pitch folded into -90..90.
    Vec3 euler_angles() const { return quat_to_euler(rotation()); }
    void set_euler_angles(Vec3 deg) { set_rotation(euler_to_quat(deg)); }
    Vec3 local_euler_angles() const { return quat_to_euler(local_rotation_); }
    void set_local_euler_angles(Vec3 deg) { set_local_rotation(euler_to_quat(deg)); }

    Vec3 forward() const { return engine::forward(rotation()); }
    Vec3 right() const { return engine::right(rotation()); }
    Vec3 up() const { return engine::up(rotation()); }

    // Turn about the object's own axis (its local frame, after its current rotation).
    void rotate_own(Vec3 axis_local, float degrees);
    // Point the forward axis at a world position, with world up as the hint.
    void look_at(Vec3 world_target, Vec3 up_hint = Vec3(0, 1, 0));

    Mat4 local_to_world() const;
    Vec3 transform_point(Vec3 local) const { return Vec3(local_to_world() * Vec4(local, 1.0f)); }

    GameObject* parent() const { return parent_.empty() ? nullptr : parent_.get(); }
    const std::vector<ObjectHandle>& children() const { return children_; }
    // Keeps the world pose when keep_world is true; the new parent may be null (a root object).
    void set_parent(GameObject* parent, bool keep_world = true);

    // Bumped on every write, so that physics can tell a script's teleport from its own motion.
    uint32_t revision() const { return revision_; }

private:
    friend class ObjectStore;
    friend class GameObject;
    // What a frame reads and writes comes first and together: the object starts a cache line
    // and these fill it, so a crowd's limbs cost one line each.
    Vec3 local_position_{0.0f};
    Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 local_scale_{1.0f};
    uint32_t revision_ = 0;
    ObjectHandle parent_;
    GameObject& owner_;
    std::vector<ObjectHandle> children_;
    void touch() { ++revision_; }
    Vec3 position_below_parent() const;
    Quat rotation_below_parent() const;
    void set_position_below_parent(Vec3 world);
    void set_rotation_below_parent(Quat world);
};

// Aligned to a cache line, so that its transform's hot part never straddles two.
class alignas(64) GameObject {
public:
    GameObject(ObjectStore& store, SlotId id, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    Engine& engine() const;
    ObjectHandle handle() const { return ObjectHandle(&store_, id_); }
    SlotId id() const { return id_; }

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t);
    bool compare_tag(std::string_view t) const { return tag_ == t; }

    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    // Activation takes effect at once: components are enabled/disabled (and created on first
    // activation) before this returns. Deactivation ends the Routines of the whole subtree.
    void set_active(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    template <class T, class... Args>
    T& add_component(Args&&... args);
    Component& add_component_ptr(std::unique_ptr<Component> c) { return attach(std::move(c)); }
    template <class T>
    T* get_component() const;
    template <class T>
    T* get_component_in_children() const;
    template <class T>
    void get_components_in_children(std::vector<T*>& out) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Path of names from the scene root: "Canvas/Home/Play".
    std::string path() const;
    GameObject* find_child(std::string_view relative_path) const;

    bool is_destroy_pending() const { return destroy_pending_; }
    bool survives_scene_loads() const;  // this object's root is marked to survive
    // True while the object is being built by a background load (not yet in the world).
    bool is_staged() const { return staged_; }

private:
    friend class ObjectStore;
    friend class Transform;
    Transform transform_;  // first: the frame loop's hot part of an object
    ObjectStore& store_;
    SlotId id_;
    std::string name_;
    std::string tag_;
    uint64_t serial_ = 0;  // its place in the store's creation order, for ordering kept lists
    bool active_self_ = true;
    bool active_in_hierarchy_ = false;
    bool destroy_pending_ = false;
    bool survive_loads_ = false;
    bool staged_ = false;
    std::vector<std::unique_ptr<Component>> components_;

    Component& attach(std::unique_ptr<Component> c);
};

}  // namespace engine

#include "engine/core/component.h"
#include "engine/core/component_cast.h"

namespace engine {

template <class T, class... Args>
T& GameObject::add_component(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "add_component needs a Component type");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    ComponentAccess::set_steps(*c, steps_every_frame<T>());
    return static_cast<T&>(attach(std::move(c)));
}

template <class T>
T* GameObject::get_component() const {
    for (auto& c : components_)
        if (auto* t = component_cast<T>(c.get()); t && !c->is_destroyed()) return t;
    return nullptr;
}

template <class T>
T* GameObject::get_component_in_children() const {
    if (auto* t = get_component<T>()) return t;
    for (auto& h : transform_.children())
        if (auto* child = h.get())
            if (auto* t = child->get_component_in_children<T>()) return t;
    return nullptr;
}

template <class T>
void GameObject::get_components_in_children(std::vector<T*>& out) const {
    for (auto& c : components_)
        if (auto* t = component_cast<T>(c.get()); t && !c->is_destroyed()) out.push_back(t);
    for (auto& h : transform_.children())
        if (auto* child = h.get()) child->get_components_in_children(out);
}

template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}

}  // namespace engine
