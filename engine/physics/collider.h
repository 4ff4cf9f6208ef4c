#pragma once
// Colliders: the solid or trigger volumes of an object. The four shapes form one family that
// differs only in its dimensions, so they share this header.
//
// Ownership: a collider belongs to the nearest enabled RigidBody on its own object or an ancestor
// (the colliders of one body, also those of its child objects, form one compound shape); without
// one it is static and needs no body. Its dimensions, centre and the object's world scale are read
// when it is first built, before the first physics step after it is enabled (so fields set right
// after add_component count); its trigger flag and its pose relative to its body whenever its
// body is rebuilt (a collider joining or leaving it). Re-enable a collider to apply a later
// change. A static collider follows its object's transform.
//
// Units are metres, in the object's local frame.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

template <class T>
struct TypeInfo;
class RigidBody;
class PhysicsWorld;

namespace detail {
struct ColliderRecord;
}

enum class ColliderShape : uint8_t { Box, Sphere, Capsule, Cylinder };

class Collider : public Component {
public:
    Vec3 center{0.0f};
    // A trigger reports entries and never pushes: bodies pass through it.
    bool is_trigger = false;

    virtual ColliderShape shape() const = 0;
    // The body this collider belongs to, or null while it is static or out of the world. Transient.
    RigidBody* attached_rigidbody() const;
    bool in_world() const { return record_ != nullptr; }

private:
    friend class PhysicsWorld;
    detail::ColliderRecord* record_ = nullptr;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1.0f};  // full edge lengths
    ColliderShape shape() const override { return ColliderShape::Box; }
    static void describe(TypeInfo<BoxCollider>& t);
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    static void describe(TypeInfo<SphereCollider>& t);
};

// A capsule along one local axis (0 = X, 1 = Y, 2 = Z); `height` is the full length, caps included.
class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    static void describe(TypeInfo<CapsuleCollider>& t);
};

// A cylinder along the local Y axis; `height` is its full length.
class CylinderCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 1.0f;
    ColliderShape shape() const override { return ColliderShape::Cylinder; }
    static void describe(TypeInfo<CylinderCollider>& t);
};

}  // namespace engine
