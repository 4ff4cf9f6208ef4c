#include "engine/physics/collider.h"

#include "engine/runtime/engine.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/registry.h"

namespace engine {

namespace {

// A shape beyond this (m) is a typing slip that would swallow the whole world.
constexpr Range extent_range{0.0, 1.0e4};

// The fields every shape shares, first in each table. They are members of the base, so their
// type is named for the derived table.
template <class T>
void describe_common(TypeInfo<T>& t) {
    t.template field<Vec3>("center", &T::center).template field<bool>("is_trigger", &T::is_trigger);
}

}  // namespace

RigidBody* Collider::attached_rigidbody() const { return engine().physics().owner_of(*this); }

void BoxCollider::describe(TypeInfo<BoxCollider>& t) {
    describe_common(t);
    t.field("size", &BoxCollider::size);
}

void SphereCollider::describe(TypeInfo<SphereCollider>& t) {
    describe_common(t);
    t.field("radius", &SphereCollider::radius, extent_range);
}

void CapsuleCollider::describe(TypeInfo<CapsuleCollider>& t) {
    describe_common(t);
    t.field("radius", &CapsuleCollider::radius, extent_range)
        .field("height", &CapsuleCollider::height, extent_range)
        .field("direction", &CapsuleCollider::direction);
}

void CylinderCollider::describe(TypeInfo<CylinderCollider>& t) {
    describe_common(t);
    t.field("radius", &CylinderCollider::radius, extent_range).field("height", &CylinderCollider::height, extent_range);
}

}  // namespace engine
