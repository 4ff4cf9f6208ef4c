/*
 * Derives world poses by walking up the parent handles and turns world poses back into the
 * parent's frame when they are written. No world value is cached, so a read costs more the deeper
 * the object sits. Changes that reach beyond the object, such as a new parent, active flag,
 * component or tag, are stored first and then reported to the ObjectStore, which works from the
 * new state.
 */
#include "engine/core/object.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cassert>
#include <utility>

#include "engine/core/object_store.h"

namespace engine {

// ---- Transform ----

// The transform's per-frame part must fit the first cache line of its (aligned) object.
static_assert(2 * sizeof(Vec3) + sizeof(Quat) + sizeof(uint32_t) + sizeof(ObjectHandle) <= 64);

Mat4 Transform::local_to_world() const {
    // Applied right to left: scale, rotate, translate. Unrotated, with scale 2 and position
    // (1,0,0), the point (1,0,0) lands at (3,0,0).
    Mat4 local = glm::translate(Mat4(1.0f), local_position_) * glm::mat4_cast(local_rotation_) *
                 glm::scale(Mat4(1.0f), local_scale_);
    if (auto* p = parent()) return p->transform().local_to_world() * local;
    return local;
}

Vec3 Transform::position_below_parent() const {
    if (auto* p = parent()) {
        const Transform& pt = p->transform();
        // A plain group at the root (a path's nodes, a figure's holder): its matrix is a bare
        // translation, so the product below comes to this sum, bit for bit, without building it.
        if (pt.parent_.empty() && pt.local_rotation_ == Quat(1.0f, 0.0f, 0.0f, 0.0f) && pt.local_scale_ == Vec3(1.0f))
            return pt.local_position_ + local_position_;
        return pt.transform_point(local_position_);
    }
    return local_position_;
}

Quat Transform::rotation_below_parent() const {
    // Scale plays no part here, and normalising at each level keeps rounding error from growing
    // with depth.
    if (auto* p = parent()) return glm::normalize(p->transform().rotation() * local_rotation_);
    return local_rotation_;
}

void Transform::set_position_below_parent(Vec3 world) {
    if (auto* p = parent()) {
        // Needs an invertible parent matrix, so no zero scale above. Under an unrotated parent at
        // (10,0,0) with scale 2, world (14,0,0) is stored as (2,0,0).
        local_position_ = Vec3(glm::inverse(p->transform().local_to_world()) * Vec4(world, 1.0f));
    } else {
        local_position_ = world;
    }
    touch();
}

void Transform::set_rotation_below_parent(Quat world) {
    if (auto* p = parent()) {
        local_rotation_ = glm::normalize(glm::inverse(p->transform().rotation()) * world);
    } else {
        local_rotation_ = normalized(world);
    }
    touch();
}

void Transform::set_position_and_rotation(Vec3 world_pos, Quat world_rot) {
    set_position(world_pos);
    set_rotation(world_rot);
}

void Transform::rotate_own(Vec3 axis_local, float degrees) {
    local_rotation_ = normalized(rotate_about_own_axis(local_rotation_, axis_local, degrees));
    touch();
}

void Transform::look_at(Vec3 world_target, Vec3 up_hint) {
    Vec3 dir = world_target - position();
    // A squared length, so a target within about 1e-6 units gives no usable direction and the
    // rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    set_rotation(look_rotation(dir, up_hint));
}

void Transform::set_parent(GameObject* new_parent, bool keep_world) {
    // Read before parent_ changes, since afterwards these would answer for the new parent. Scale
    // is not kept: local_scale_ carries over, so the world size may change. The new parent must
    // not be this object or one below it, or walks up the parents would never end.
    Vec3 wp = position();
    Quat wr = rotation();
    if (auto* old = parent()) {
        auto& siblings = old->transform_.children_;
        std::erase(siblings, owner_.handle());
    }
    parent_ = new_parent ? new_parent->handle() : ObjectHandle();
    if (new_parent) new_parent->transform_.children_.push_back(owner_.handle());
    if (keep_world) {
        set_position(wp);
        set_rotation(wr);
    }
    touch();
    owner_.store_.relayout_steps();  // who may write this object's parents has changed
    // Activity depends on the parent's, so this has to follow the new link.
    owner_.store_.refresh_activity({}, owner_);
}

// ---- GameObject ----

GameObject::GameObject(ObjectStore& store, SlotId id, std::string name)
    : transform_(*this), store_(store), id_(id), name_(std::move(name)) {}

Engine& GameObject::engine() const { return store_.engine(); }

GameObject::~GameObject() = default;

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    active_self_ = active;
    store_.refresh_activity({}, *this);
}

Component& GameObject::attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    // Stored before the store is told, because on_create may run inside that call and look through
    // this object's components.
    components_.push_back(std::move(c));
    store_.on_component_attached({}, *this, ref);
    return ref;
}

std::string GameObject::path() const {
    if (auto* p = transform_.parent()) return p->path() + "/" + name_;
    return name_;
}

// Takes the first live child of each name, inactive ones included, and never backs up: with two
// children "a", "a/x" fails if only the second has an "x".
GameObject* GameObject::find_child(std::string_view relative_path) const {
    const GameObject* cur = this;
    while (!relative_path.empty()) {
        auto slash = relative_path.find('/');
        std::string_view part = relative_path.substr(0, slash);
        relative_path = slash == std::string_view::npos ? std::string_view() : relative_path.substr(slash + 1);
        // "a//b" and "a/b/" name nothing (only the whole empty path is the object itself).
        if (part.empty() || (slash != std::string_view::npos && relative_path.empty())) return nullptr;
        if (part == ".") continue;
        const GameObject* next = nullptr;
        for (auto& h : cur->transform_.children()) {
            auto* child = h.get();
            if (child && !child->destroy_pending_ && child->name_ == part) {
                next = child;
                break;
            }
        }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<GameObject*>(cur);
}

// Only the root's flag counts, so reparenting can change the answer.
bool GameObject::survives_scene_loads() const {
    const GameObject* root = this;
    while (auto* p = root->transform_.parent()) root = p;
    return root->survive_loads_;
}

void GameObject::set_tag(std::string t) {
    if (t == tag_) return;
    // The store needs both tags: the old one to drop the object from its list, the new one, read
    // from the object, to insert it.
    std::string before = std::exchange(tag_, std::move(t));
    store_.on_retagged({}, *this, before);
}

}  // namespace engine
